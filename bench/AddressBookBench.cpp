// Reading a desktop address book of many cards and picking from it: readAddressBook on a
// Thunderbird abook.sqlite and an Evolution contacts.db, each against Debian's sqlite3 shell
// running the statements that fetch the same rows (one process per run, less the time of a
// process that only opens the file; best of three on both sides); and the
// picker over the entries: shown with its first screen, and one keystroke of a search.
//
// Usage: bench_addressbook [CARDS]   (default 10000); runs on any Qt platform (offscreen is fine).
#include <sqlite3.h>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "GroupBenchData.h"
#include "core/addressbook/AddressBook.h"
#include "ui/addressbook/AddressBookPicker.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::addressbook::AddressBook;

namespace {

void exec(sqlite3* db, const QString& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", message);
    std::abort();
  }
}

// Cards with a display name, a first address and, for every third, a second one.
void writeBook(const QString& path, int cards, bool evolution) {
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(path).constData(), &db);
  QString sql = u"BEGIN;"_s;
  if (evolution) {
    sql +=
        u"CREATE TABLE folders (folder_id TEXT PRIMARY KEY, version INTEGER, multivalues TEXT);"
        "INSERT INTO folders VALUES ('folder_id', 12, 'email;UTF8');"
        "CREATE TABLE folder_id (uid TEXT PRIMARY KEY, full_name TEXT, given_name TEXT, family_name TEXT, "
        "is_list INTEGER, vcard TEXT);"
        "CREATE TABLE folder_id_email_list (uid TEXT NOT NULL, value TEXT);"_s;
  } else {
    sql +=
        u"CREATE TABLE properties (card TEXT, name TEXT, value TEXT);"
        "CREATE TABLE lists (uid TEXT PRIMARY KEY, name TEXT, nickName TEXT, description TEXT);"
        "CREATE INDEX properties_card ON properties(card);"_s;
  }
  for (int i = 0; i < cards; ++i) {
    const QString uid = u"'card-%1'"_s.arg(i);
    const QString name = u"'Empfänger %1'"_s.arg((i * 7919) % cards);
    QStringList addresses{u"'person%1@example.com'"_s.arg(i)};
    if (i % 3 == 0) addresses << u"'zweit%1@example.org'"_s.arg(i);
    if (evolution) {
      sql += u"INSERT INTO folder_id VALUES (%1, %2, '', '', 0, 'BEGIN:VCARD\r\nEND:VCARD');"_s.arg(uid, name);
      for (const QString& a : addresses) sql += u"INSERT INTO folder_id_email_list VALUES (%1, %2);"_s.arg(uid, a);
    } else {
      sql += u"INSERT INTO properties VALUES (%1, 'DisplayName', %2);"_s.arg(uid, name);
      sql += u"INSERT INTO properties VALUES (%1, 'PrimaryEmail', %2);"_s.arg(uid, addresses[0]);
      if (addresses.size() > 1)
        sql += u"INSERT INTO properties VALUES (%1, 'SecondEmail', %2);"_s.arg(uid, addresses[1]);
      sql += u"INSERT INTO properties VALUES (%1, 'LastModifiedDate', '1700000000');"_s.arg(uid);
    }
  }
  exec(db, sql + u"COMMIT;"_s);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int cards = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10'000;
  const QString sqlite3 = kalmora::bench::SqliteShell::find();
  if (sqlite3.isEmpty()) {
    std::fprintf(stderr, "bench_addressbook: the sqlite3 shell is missing (Debian package sqlite3)\n");
    return 1;
  }
  QTemporaryDir dir;
  const AddressBook thunderbird{u"Persönliches Adressbuch"_s, dir.filePath(u"abook.sqlite"_s),
                                AddressBook::Kind::Thunderbird};
  const AddressBook evolution{u"Persönlich"_s, dir.filePath(u"contacts.db"_s), AddressBook::Kind::Evolution};
  writeBook(thunderbird.path, cards, false);
  writeBook(evolution.path, cards, true);
  std::printf("%d cards per book\n", cards);
  std::printf("%-22s %12s %12s\n", "task", "Kalmora s", "sqlite3 s");

  const struct {
    const char* task;
    const AddressBook& book;
    QString script;
  } reads[] = {
      {"read Thunderbird", thunderbird,
       u"SELECT uid FROM lists; SELECT card, name, value FROM properties WHERE name IN ('DisplayName', 'FirstName', "
       "'LastName', 'PrimaryEmail', 'SecondEmail', '_vCard') ORDER BY rowid;\n"_s},
      {"read Evolution", evolution,
       u"SELECT uid, value FROM folder_id_email_list ORDER BY rowid; "
       "SELECT uid, full_name, given_name, family_name, is_list, vcard FROM folder_id ORDER BY rowid;\n"_s},
  };
  QList<kalmora::addressbook::AddressBookEntry> entries;
  for (const auto& r : reads) {
    const kalmora::bench::SqliteShell shell(sqlite3, r.book.path);
    const double baseline = shell.baseline();
    const double peer = kalmora::bench::best(3, [&] { return std::max(0.0, shell.run(r.script) - baseline); });
    QList<kalmora::addressbook::AddressBookEntry> read;
    const double ours =
        kalmora::bench::best(3, [&] { return kalmora::bench::seconds([&] { read = readAddressBook(r.book); }); });
    entries += read;
    std::printf("%-22s %12.4f %12.4f\n", r.task, ours, peer);
    if (peer < 0.002) {
      std::printf("ratio %s: the shell's time is too short to give a ratio\n", r.task);
    } else {
      std::printf("ratio %s: Kalmora / sqlite3 = %.2f\n", r.task, ours / peer);
    }
  }

  // The picker over both books: shown with its first screen painted, then one key of a search.
  kalmora::AddressBookPicker picker({thunderbird, evolution}, entries);
  const double shown = kalmora::bench::seconds([&] {
    picker.show();
    QCoreApplication::processEvents();
  });
  picker.searchField()->setText(u"empfänger 1"_s);
  QCoreApplication::processEvents();
  const double key = kalmora::bench::best(3, [&] {
    picker.searchField()->setText(u"empfänger 1"_s);
    QCoreApplication::processEvents();
    return kalmora::bench::seconds([&] {
      QTest::keyClick(picker.searchField(), Qt::Key_2);
      QCoreApplication::processEvents();
    });
  });
  std::printf("picker with %lld entries: shown %.4f s, one search key %.4f s\n", qlonglong(entries.size()), shown, key);
  return 0;
}
