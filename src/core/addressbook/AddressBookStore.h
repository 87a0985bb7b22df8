#pragma once

// How entries picked from an address book become recipients of the open group. An entry is the
// text "address;name".

#include <QString>
#include <QStringList>

#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"

namespace kalmora::addressbook {

// Stores one entry as a new record of the group: every "SMTP:", then every "FAX:", then every
// "(E-MAIL)" is removed without regard to case; the address is the text before the first ";",
// the name the text after it, both trimmed (without ";" the address is empty and the whole entry
// is the name); the address goes into `emailField`, the name into the field Name. A record the
// table refuses is cancelled, and the table's error propagates.
void storeAddressBookEntry(tablestore::Table& group, const QString& emailField, QString entry);

// Stores the To, then the Cc, then the Bcc entries in their order (an entry picked twice is
// stored twice), with the group's hooks paused: the addresses are not checked and the new records
// are not selected. A sibling program's table, which refuses new records, gets nothing, silently.
void storeAddressBookEntries(tablestore::Table& group, recipients::RecipientHooks& hooks, const QString& emailField,
                             const QStringList& to, const QStringList& cc, const QStringList& bcc);

}  // namespace kalmora::addressbook
