/*
 * Checks how findAddressBooks finds books below a home folder, by building Thunderbird profiles
 * and Evolution folders in a temporary home out of empty or small files. Each test compares the
 * books found, in order, by title, canonical path and kind, so the order of the result is part of
 * what is checked. Titles come from prefs.js, Evolution source files and fixed names, and when
 * several profiles exist they gain a suffix naming the profile.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "TestFiles.h"
#include "core/addressbook/AddressBook.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {
namespace {

using Kind = AddressBook::Kind;

// One expected book, with its path relative to the home folder.
struct Found {
  QString title;
  QString path;  // below the home folder
  Kind kind;
};

void put(const QString& path, QByteArrayView bytes) {
  // Parent folders are made first, since writeFile only opens the file itself.
  QDir().mkpath(QFileInfo(path).path());
  test::writeFile(path, bytes);
}

// Empty files do: finding the books opens none of them.
void touch(const QString& home, const QStringList& files) {
  for (const QString& file : files) put(QDir(home).filePath(file), {});
}

void expectBooks(const QString& home, const std::vector<Found>& expected) {
  const QList<AddressBook> books = findAddressBooks(home);
  // ASSERT stops the test before the loop could index past either list.
  ASSERT_EQ(books.size(), qsizetype(expected.size()));
  for (qsizetype i = 0; i < books.size(); ++i) {
    SCOPED_TRACE(expected[i].title.toStdString());
    EXPECT_EQ(books[i].title, expected[i].title);
    // Canonical forms are compared, so a book reached through a relative or an absolute path
    // matches either way.
    EXPECT_EQ(QFileInfo(books[i].path).canonicalFilePath(),
              QFileInfo(QDir(home).filePath(expected[i].path)).canonicalFilePath());
    EXPECT_EQ(books[i].kind, expected[i].kind);
  }
}

TEST(AddressBookDiscovery, OneProfileAndEvolution) {
  test::TempFolder home;
  const QString profile = u".thunderbird/k3x9.default-release/"_s;
  // Of the profile's files, only abook*.sqlite and history.sqlite are books: places.sqlite is not,
  // and neither is the photo in the Evolution trash folder. In the expected list abook-2 comes
  // before abook-10, so the numbers are ordered as numbers.
  touch(home.dir(), {profile + u"abook.sqlite"_s, profile + u"abook-10.sqlite"_s, profile + u"abook-2.sqlite"_s,
                     profile + u"history.sqlite"_s, profile + u"places.sqlite"_s,
                     u".local/share/evolution/addressbook/1589204.3861.7@rechner/contacts.db"_s,
                     u".local/share/evolution/addressbook/system/contacts.db"_s,
                     u".local/share/evolution/addressbook/trash/photos/x.jpg"_s});
  // A single profile is listed, so no title gets a profile suffix.
  put(home.path(u".thunderbird/profiles.ini"_s),
      "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default-release\nIsRelative=1\n"
      "Path=k3x9.default-release\nDefault=1\n");
  // The user's name for a book is in prefs.js; a book never renamed has a chrome:// address.
  put(home.path(profile + u"prefs.js"_s),
      "user_pref(\"ldap_2.servers.Kunden.description\", \"Kunden \\\"Nord\\\" \\u00FC\");\n"
      "user_pref(\"ldap_2.servers.Kunden.filename\", \"abook-2.sqlite\");\n"
      "user_pref(\"ldap_2.servers.Alt.description\", \"chrome://messenger/locale/x.properties\");\n"
      "user_pref(\"ldap_2.servers.Alt.filename\", \"abook-10.sqlite\");\n");
  put(home.path(u".config/evolution/sources/1589204.3861.7@rechner.source"_s),
      "[Data Source]\nDisplayName=Verein\nEnabled=true\nParent=local-stub\n");
  expectBooks(
      home.dir(),
      {
          {u"Persönliches Adressbuch"_s, profile + u"abook.sqlite"_s, Kind::Thunderbird},
          {u"Kunden \"Nord\" ü"_s, profile + u"abook-2.sqlite"_s, Kind::Thunderbird},
          {u"Adressbuch 10"_s, profile + u"abook-10.sqlite"_s, Kind::Thunderbird},
          {u"Gesammelte Adressen"_s, profile + u"history.sqlite"_s, Kind::Thunderbird},
          {u"Persönlich"_s, u".local/share/evolution/addressbook/system/contacts.db"_s, Kind::Evolution},
          {u"Verein"_s, u".local/share/evolution/addressbook/1589204.3861.7@rechner/contacts.db"_s, Kind::Evolution},
      });
}

TEST(AddressBookDiscovery, ProfilesOfEveryPlaceTellTheirBooksApart) {
  test::TempFolder home;
  const QString elsewhere = home.path(u"Daten/Arbeit"_s);
  // a1 is listed in profiles.ini; b2 is not, but holds a book. Crash Reports holds none. The snap,
  // flatpak and .mozilla-thunderbird places are searched as well.
  touch(home.dir(), {u".thunderbird/a1.default/abook.sqlite"_s,
                     // A folder without a book is no profile; one that profiles.ini does not list is.
                     u".thunderbird/Crash Reports/events/x"_s, u".thunderbird/b2.alt/history.sqlite"_s,
                     u"Daten/Arbeit/abook.sqlite"_s, u"snap/thunderbird/common/.thunderbird/c3.snap/abook.sqlite"_s,
                     u".var/app/org.mozilla.Thunderbird/.thunderbird/d4.flat/abook-1.sqlite"_s,
                     u".mozilla-thunderbird/e5.old/abook.sqlite"_s});
  // Listed twice (relative and absolute) and once pointing nowhere: each profile counts once.
  put(home.path(u".thunderbird/profiles.ini"_s),
      ("[Profile1]\nName=Arbeit\nIsRelative=0\nPath=" + elsewhere.toUtf8() +
       "\n\n[Profile0]\nName=Privat\nIsRelative=1\nPath=a1.default\n\n"
       "[Profile2]\nName=Doppelt\nIsRelative=0\nPath=" +
       home.path(u".thunderbird/a1.default"_s).toUtf8() + "\n\n[Profile3]\nName=Weg\nIsRelative=1\nPath=gibtsnicht\n")
          .constData());
  // Listed profiles take their Name from profiles.ini, in file order, so Profile1 comes before
  // Profile0. Unlisted ones take the part of the folder name after the dot, as in b2.alt giving
  // "(alt)". Doppelt repeats a1 and Weg points to no folder, so neither adds a book.
  expectBooks(
      home.dir(),
      {
          {u"Persönliches Adressbuch (Arbeit)"_s, u"Daten/Arbeit/abook.sqlite"_s, Kind::Thunderbird},
          {u"Persönliches Adressbuch (Privat)"_s, u".thunderbird/a1.default/abook.sqlite"_s, Kind::Thunderbird},
          {u"Gesammelte Adressen (alt)"_s, u".thunderbird/b2.alt/history.sqlite"_s, Kind::Thunderbird},
          {u"Persönliches Adressbuch (old)"_s, u".mozilla-thunderbird/e5.old/abook.sqlite"_s, Kind::Thunderbird},
          {u"Persönliches Adressbuch (snap)"_s, u"snap/thunderbird/common/.thunderbird/c3.snap/abook.sqlite"_s,
           Kind::Thunderbird},
          {u"Adressbuch 1 (flat)"_s, u".var/app/org.mozilla.Thunderbird/.thunderbird/d4.flat/abook-1.sqlite"_s,
           Kind::Thunderbird},
      });
}

TEST(AddressBookDiscovery, AHomeWithoutMailProgramsHasNoBooks) {
  test::TempFolder home;
  // An empty profiles.ini and an Evolution file not named contacts.db give no book, and a home
  // folder that does not exist gives an empty list rather than an error.
  touch(home.dir(), {u".thunderbird/profiles.ini"_s, u".local/share/evolution/addressbook/system/other.db"_s});
  EXPECT_TRUE(findAddressBooks(home.dir()).isEmpty());
  EXPECT_TRUE(findAddressBooks(home.path(u"gibtsnicht"_s)).isEmpty());
}

}  // namespace
}  // namespace kalmora::addressbook
