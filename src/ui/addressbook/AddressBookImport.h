#pragma once

#include <QString>

#include "core/platform/ports.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"

class QWidget;

namespace kalmora {

// The command "take recipients from the address book": asks first, finds the address books of
// Thunderbird and Evolution below `home`, lets the user pick in the AddressBookPicker and stores
// the picks into the open group with the group's e-mail field (addressbook::storeAddressBookEntries),
// then refreshes the group's view. A book that cannot be read is left out with a warning naming
// it. Errors of the table engine propagate to the caller's command boundary; the records stored
// before stay.
void importFromAddressBook(QWidget* parent, Prompter& prompter, tablestore::Table& group,
                           recipients::RecipientHooks& hooks, const QString& home);

}  // namespace kalmora
