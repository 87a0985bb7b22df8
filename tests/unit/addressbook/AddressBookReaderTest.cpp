/*
 * Checks readAddressBook against SQLite files that the test builds: Thunderbird cards, Evolution
 * contacts in both table layouts, books held open by another connection, and files that are no
 * book at all. Books are built with the AddressBooks.h helpers and compared as "name <address>"
 * lines in reading order. Failures must come as a FileError whose message quotes the native path.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "AddressBooks.h"
#include "TestFiles.h"
#include "core/addressbook/AddressBook.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {
namespace {

using Kind = AddressBook::Kind;

// "name <address>" per entry, so a failure shows the whole book.
QStringList entries(const AddressBook& book) {
  // EXPECT rather than ASSERT, so every entry with the wrong book title is reported and the list
  // is still returned.
  QStringList out;
  for (const AddressBookEntry& entry : readAddressBook(book)) {
    EXPECT_EQ(entry.book, book.title);
    out << entry.name + u" <"_s + entry.address + u'>';
  }
  return out;
}

TEST(AddressBookReader, ThunderbirdCards) {
  test::TempFolder folder;
  const QString path = folder.path(u"abook.sqlite"_s);
  QStringList sql = test::kThunderbirdSchema;
  // c1 gives one entry for each address under its DisplayName. c2 has no display name, so first
  // and last name are joined and the spaces around its address are trimmed. c4's second address
  // differs only in case, so one entry with an empty name remains. c5's addresses come from the
  // vCard's EMAIL lines, with FN as the name.
  sql << test::thunderbirdCard(u"c1"_s, {{u"DisplayName"_s, u"Anna Berg"_s},
                                         {u"FirstName"_s, u"Anna"_s},
                                         {u"PrimaryEmail"_s, u"anna@example.com"_s},
                                         {u"SecondEmail"_s, u"anna.berg@example.org"_s},
                                         {u"PopularityIndex"_s, u"3"_s}})
      // No display name: first and last name.
      << test::thunderbirdCard(
             u"c2"_s,
             {{u"FirstName"_s, u"Bert"_s}, {u"LastName"_s, u"Cramer"_s}, {u"PrimaryEmail"_s, u"  bert@example.com "_s}})
      // No address: no entry.
      << test::thunderbirdCard(u"c3"_s, {{u"DisplayName"_s, u"Ohne Adresse"_s}, {u"WorkPhone"_s, u"030 1234"_s}})
      // The same address twice counts once.
      << test::thunderbirdCard(u"c4"_s,
                               {{u"PrimaryEmail"_s, u"dora@example.com"_s}, {u"SecondEmail"_s, u"DORA@example.com"_s}})
      // Newer versions: the vCard beside the plain properties, which may lack the addresses.
      << test::thunderbirdCard(u"c5"_s, {{u"_vCard"_s,
                                          u"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Emil Fuchs\r\n"
                                          "EMAIL;PREF=1:emil@example.com\r\nEMAIL:fuchs@example.net\r\n"
                                          "END:VCARD\r\n"_s},
                                         {u"LastModifiedDate"_s, u"1700000000"_s}})
      // A mailing list with a member: the list is no entry, the member is one entry.
      << u"INSERT INTO lists VALUES ('l1', 'Vorstand', 'vorstand', 'Der Vorstand')"_s
      << u"INSERT INTO list_cards VALUES ('l1', 'c2')"_s;
  test::makeDatabase(path, sql);
  // c2 appears once even though it is also a list member, and the list l1 gives no entry of its
  // own.
  EXPECT_EQ(entries({u"Persönliches Adressbuch"_s, path, Kind::Thunderbird}),
            (QStringList{u"Anna Berg <anna@example.com>"_s, u"Anna Berg <anna.berg@example.org>"_s,
                         u"Bert Cramer <bert@example.com>"_s, u" <dora@example.com>"_s,
                         u"Emil Fuchs <emil@example.com>"_s, u"Emil Fuchs <fuchs@example.net>"_s}));
}

TEST(AddressBookReader, EvolutionContacts) {
  test::TempFolder folder;
  const QString vcardOnly =
      test::evolutionVCard(u"e3"_s, u"Clara Dorn"_s, {u"clara@example.com"_s, u"dorn@example.org"_s});
  // evolution-data-server before 3.8: the addresses in summary columns of the contacts' table.
  const QStringList oldSchema = {
      u"CREATE TABLE folders (folder_id TEXT PRIMARY KEY, folder_name TEXT, sync_data TEXT, "
      "is_populated INTEGER DEFAULT 0, partial_content INTEGER DEFAULT 0, version INTEGER, revision TEXT, "
      "multivalues TEXT)"_s,
      u"INSERT INTO folders (folder_id, folder_name, version) VALUES ('folder_id', 'folder_name', 3)"_s,
      u"CREATE TABLE folder_id (uid TEXT PRIMARY KEY, nickname TEXT, full_name TEXT, given_name TEXT, "
      "family_name TEXT, file_as TEXT, email_1 TEXT, email_2 TEXT, email_3 TEXT, email_4 TEXT, is_list INTEGER, "
      "list_show_addresses INTEGER, wants_html INTEGER, vcard TEXT, bdata TEXT)"_s,
      u"INSERT INTO folder_id (uid, given_name, family_name, email_1, email_3, is_list, vcard) VALUES "
      "('o1', 'Olga', 'Peters', 'olga@example.com', 'peters@example.org', 0, '')"_s,
      u"INSERT INTO folder_id (uid, full_name, email_1, is_list, vcard) VALUES "
      "('o2', 'Liste', 'liste@example.com', 1, '')"_s,
  };
  const struct {
    const char* schema;
    QStringList sql;
    QStringList expected;
  } cases[] = {
      {"3.8 and later",
       test::kEvolutionSchema +
           test::evolutionContact(u"e1"_s, u"Anna Berg"_s, test::evolutionVCard(u"e1"_s, u"Anna Berg"_s, {}),
                                  {u"anna@example.com"_s, u"berg@example.org"_s}) +
           test::evolutionContact(u"e2"_s, u"Ohne Adresse"_s, QString(), {}) +
           // Summaries without addresses: the vCard's.
           test::evolutionContact(u"e3"_s, QString(), vcardOnly, {}) +
           // A contact list is no entry.
           test::evolutionContact(u"e4"_s, u"Verein"_s, QString(), {u"verein@example.com"_s}, true),
       {u"Anna Berg <anna@example.com>"_s, u"Anna Berg <berg@example.org>"_s, u"Clara Dorn <clara@example.com>"_s,
        u"Clara Dorn <dorn@example.org>"_s}},
      {"before 3.8", oldSchema, {u"Olga Peters <olga@example.com>"_s, u"Olga Peters <peters@example.org>"_s}},
  };
  // Each case is written to a subfolder named after it, so the two databases do not meet.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    const QString path = folder.path(QString::fromLatin1(c.schema) + u"/contacts.db"_s);
    test::makeDatabase(path, c.sql);
    EXPECT_EQ(entries({u"Persönlich"_s, path, Kind::Evolution}), c.expected);
  }
}

// The mail program is running and has the book open: holding an exclusive lock, or with cards
// written to its write-ahead log and not yet to the file itself.
TEST(AddressBookReader, ReadsABookThatTheMailProgramHasOpen) {
  const struct {
    const char* state;
    const char* before;  // run on the mail program's connection before the book is read
    QStringList expected;
  } cases[] = {
      {"locked", "BEGIN EXCLUSIVE; INSERT INTO properties VALUES ('c2', 'PrimaryEmail', 'x@y.de')", {u" <a@b.de>"_s}},
      {"write-ahead log",
       "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
       "INSERT INTO properties VALUES ('c2', 'PrimaryEmail', 'x@y.de'); BEGIN; "
       "INSERT INTO properties VALUES ('c3', 'PrimaryEmail', 'offen@y.de')",
       {u" <a@b.de>"_s, u" <x@y.de>"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    test::TempFolder folder;
    const QString path = folder.path(u"abook.sqlite"_s);
    test::makeDatabase(path,
                       test::kThunderbirdSchema + test::thunderbirdCard(u"c1"_s, {{u"PrimaryEmail"_s, u"a@b.de"_s}}));
    sqlite3* db = nullptr;
    // A separate connection plays the mail program and keeps its state while the book is read.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // sqlite3_exec runs each statement of the semicolon-separated text in turn, and all of them
    // must succeed.
    ASSERT_EQ(sqlite3_exec(db, c.before, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(entries({u"Adressbuch"_s, path, Kind::Thunderbird}), c.expected);
    // Ends the open transaction, dropping its uncommitted insert, before the connection closes at
    // the end of each case.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}

TEST(AddressBookReader, AFileThatIsNoAddressBookIsAFileErrorNamingIt) {
  test::TempFolder folder;
  const QString text = folder.path(u"Notiz.txt"_s);
  test::writeFile(text, "Dies ist keine Datenbank, sondern ein Text von genügender Länge für einen Kopf.\n");
  const QString empty = folder.path(u"leer.sqlite"_s);
  test::writeFile(empty, {});
  const QString other = folder.path(u"places.sqlite"_s);
  test::makeDatabase(other, {u"CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)"_s});
  const QString unknownFolder = folder.path(u"contacts.db"_s);
  // Takes only the schema's first statement, then adds a folders row whose folder_id, 'weg', names
  // no table.
  test::makeDatabase(unknownFolder, {test::kEvolutionSchema[0], u"INSERT INTO folders (folder_id) VALUES ('weg')"_s});
  const struct {
    QString path;
    Kind kind;
    QString message;
  } cases[] = {
      {text, Kind::Thunderbird, u"ist kein Adressbuch von Thunderbird oder Evolution"_s},
      {empty, Kind::Thunderbird, u"ist kein Adressbuch von Thunderbird oder Evolution"_s},
      {other, Kind::Thunderbird, u"ist kein Adressbuch von Thunderbird oder Evolution"_s},
      {other, Kind::Evolution, u"ist kein Adressbuch von Thunderbird oder Evolution"_s},
      {unknownFolder, Kind::Evolution, u"ist kein Adressbuch von Thunderbird oder Evolution"_s},
      {folder.path(u"fehlt.sqlite"_s), Kind::Thunderbird, u"wurde nicht gefunden"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    try {
      readAddressBook({u"Adressbuch"_s, c.path, c.kind});
      // Reached only when nothing was thrown; an exception of another type leaves the test and
      // fails it.
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      // The path must appear in native separators inside double quotes, together with the case's
      // phrase.
      EXPECT_TRUE(e.message().contains(u'"' + QDir::toNativeSeparators(c.path) + u'"')) << e.what();
      EXPECT_TRUE(e.message().contains(c.message)) << e.what();
    }
  }
}

}  // namespace
}  // namespace kalmora::addressbook
