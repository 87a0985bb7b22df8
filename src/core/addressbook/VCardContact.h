#pragma once

// The name and the addresses of a contact that a mail program keeps as vCard text.

#include <QString>
#include <QStringList>

namespace kalmora::addressbook {

struct Contact {
  QString name;
  QStringList addresses;
};

// FN as the name (or the given and family name of N when FN is empty) and every EMAIL, the
// preferred one first. A card that cannot be read gives an empty contact: one damaged card does
// not keep the rest of the book from the user.
Contact contactFromVCard(const QString& vcard);

// "Anna Berg" from the given and family name; either may be empty.
QString joinedName(const QString& given, const QString& family);

}  // namespace kalmora::addressbook
