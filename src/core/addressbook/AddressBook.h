#pragma once

// The address books of the desktop's mail programs, found in a home folder and read without
// writing to them, and the rule by which a picked entry becomes a recipient of the open group.

#include <QList>
#include <QString>

namespace kalmora::addressbook {

// One address of a contact: a contact with two addresses gives two entries.
struct AddressBookEntry {
  QString name;
  QString address;
  QString book;  // the title of the address book it came from
};

struct AddressBook {
  enum class Kind { Thunderbird, Evolution };
  QString title;  // unique among the books found
  QString path;   // the SQLite file
  Kind kind = Kind::Thunderbird;
};

// The books of Thunderbird's profiles (their own folders, the snap's and the flatpak's; the
// profiles of profiles.ini, relative or absolute, and every profile folder beside it) and of
// Evolution below `home`: Thunderbird's profiles in their order, each with abook.sqlite,
// abook-N.sqlite and history.sqlite, then Evolution's personal book and its other books.
QList<AddressBook> findAddressBooks(const QString& home);

// Every entry of the book that has an address, in the book's order. Mailing lists are skipped.
// The file is opened read-only, and as immutable when the mail program holds a lock on it, so a
// running mail program does not stop us. A file that is not such a book raises FileError naming it.
QList<AddressBookEntry> readAddressBook(const AddressBook& book);

}  // namespace kalmora::addressbook
