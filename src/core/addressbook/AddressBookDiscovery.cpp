/*
 * Finds the SQLite address books of two mail programs below a home folder without opening them.
 * Profiles are gathered from every folder of kThunderbirdFolders by profilesIn, which shares one
 * set of canonical paths across all calls, so a profile reached twice is counted once.
 * thunderbirdBooks lists each profile's abook.sqlite, its numbered books ordered by number, and
 * history.sqlite, taking the numbered books' titles from prefs.js. Evolution's books follow.
 * findAddressBooks adds the profile name to titles when several profiles hold books, and only then
 * does makeTitlesUnique number any title that is still repeated.
 */
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "core/addressbook/AddressBook.h"
#include "core/platform/IniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {

namespace {

// Where Thunderbird keeps its profiles: its own folders and those of the snap and the flatpak.
const QStringList kThunderbirdFolders = {
    u".thunderbird"_s,
    u".mozilla-thunderbird"_s,
    u"snap/thunderbird/common/.thunderbird"_s,
    u".var/app/org.mozilla.Thunderbird/.thunderbird"_s,
};
// The native and the flatpak places are both scanned, so a book present in both is listed twice
// and told apart later by makeTitlesUnique.
const QStringList kEvolutionFolders = {
    u".local/share/evolution/addressbook"_s,
    u".var/app/org.gnome.Evolution/data/evolution/addressbook"_s,
};

// name is the label appended to titles when there are several profiles; dir is always a canonical
// path, as set by add in profilesIn.
struct Profile {
  QString name;
  QString dir;
};

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

bool holdsAddressBook(const QDir& dir) {
  return isFile(dir.filePath(u"abook.sqlite"_s)) || isFile(dir.filePath(u"history.sqlite"_s)) ||
         !dir.entryList({u"abook-*.sqlite"_s}, QDir::Files).isEmpty();
}

// The profiles that profiles.ini lists, then every other folder beside it that holds a book.
QList<Profile> profilesIn(const QString& base, QSet<QString>& seen) {
  QList<Profile> profiles;
  // canonicalFilePath is empty for a missing path, so a missing folder is dropped; because it
  // resolves symlinks, a folder listed in profiles.ini and found again by the scan is added once,
  // keeping the name it got first.
  const auto add = [&](const QString& name, const QString& path) {
    const QFileInfo info(path);
    const QString key = info.canonicalFilePath();
    if (key.isEmpty() || !info.isDir() || seen.contains(key)) return;
    seen.insert(key);
    profiles.append({name, key});
  };
  const IniFile ini = IniFile::load(QDir(base).filePath(u"profiles.ini"_s));
  for (const QString& line : ini.lines()) {
    const QString header = line.trimmed();
    // For example, "[Profile0]" gives the section "Profile0"; every other section is skipped.
    if (!header.startsWith(u"[Profile"_s, Qt::CaseInsensitive) || !header.endsWith(u']')) continue;
    const QString section = header.mid(1, header.size() - 2);
    const QString path = ini.readString(section, u"Path"_s, {}).trimmed();
    if (path.isEmpty()) continue;
    // IsRelative defaults to whether Path is relative, so Path "abc.default" without IsRelative is
    // joined to base.
    const bool relative = ini.readBool(section, u"IsRelative"_s, !QDir::isAbsolutePath(path));
    // Without Name, the last component of Path is the name.
    add(ini.readString(section, u"Name"_s, QFileInfo(path).fileName()).trimmed(),
        relative ? QDir(base).filePath(path) : path);
  }
  // The scan runs after profiles.ini, so a listed profile keeps its ini name. Folders are taken in
  // name order.
  const QFileInfoList others = QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& folder : others) {
    if (!holdsAddressBook(QDir(folder.filePath()))) continue;
    // "x1y2z3.default-release" is the profile "default-release".
    const QString name = folder.fileName();
    // Only the first dot splits, so "a.b.c" gives "b.c", and a name without a dot is kept whole.
    add(name.contains(u'.') ? name.section(u'.', 1) : name, folder.filePath());
  }
  return profiles;
}

// JavaScript string escapes as prefs.js writes them.
QString unescapeJs(QStringView text) {
  QString out;
  // A trailing lone backslash is kept as it is.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const QChar c = text[++i];
    // i + 4 < size guarantees that the four hex digits at i+1 through i+4 exist. If they do not
    // parse, the 'u' is kept as a plain character.
    if (c == u'u' && i + 4 < text.size()) {
      bool ok = false;
      const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 4;
        continue;
      }
    }
    out += c == u'n' ? QChar(u'\n') : c;
  }
  return out;
}

// The titles the user gave the books of a profile, by file name, from prefs.js.
QHash<QString, QString> bookTitles(const QString& profileDir) {
  // Group 1 is the book's key, group 2 the kind of pref, and group 3 the quoted value with escapes
  // allowed inside it.
  static const QRegularExpression pref(
      uR"re(user_pref\("ldap_2\.servers\.([^"]+)\.(filename|description)",\s*"((?:[^"\\]|\\.)*)"\);)re"_s);
  QHash<QString, QString> files;
  QHash<QString, QString> descriptions;
  const QFileInfo prefs(QDir(profileDir).filePath(u"prefs.js"_s));
  if (!prefs.isFile()) return {};
  QFile file(prefs.filePath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  for (auto it = pref.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    (m.captured(2) == u"filename"_s ? files : descriptions)[m.captured(1)] = unescapeJs(m.captured(3));
  }
  QHash<QString, QString> titles;
  // A book gets a title only when it has both a filename and a description; titles are keyed by
  // file name, as thunderbirdBooks looks them up.
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    const QString description = descriptions.value(it.key()).trimmed();
    // A book the user never renamed has a chrome:// address as its description.
    if (!description.isEmpty() && !description.startsWith(u"chrome://"_s)) titles[it.value()] = description;
  }
  return titles;
}

// "abook-3.sqlite" gives "3.sqlite" after the first '-', then "3", then 3. A part that is not a
// number gives 0.
int bookNumber(const QString& fileName) { return fileName.section(u'-', 1).section(u'.', 0, 0).toInt(); }

QList<AddressBook> thunderbirdBooks(const Profile& profile) {
  QList<AddressBook> books;
  const QDir dir(profile.dir);
  const auto add = [&](const QString& file, const QString& title) {
    if (isFile(dir.filePath(file))) books.append({title, dir.filePath(file), AddressBook::Kind::Thunderbird});
  };
  // abook.sqlite and history.sqlite always get these fixed titles; prefs.js titles are used only
  // for the numbered books.
  add(u"abook.sqlite"_s, u"Persönliches Adressbuch"_s);
  QStringList numbered = dir.entryList({u"abook-*.sqlite"_s}, QDir::Files);
  numbered.removeIf([](const QString& name) { return bookNumber(name) <= 0; });
  // The sort is numeric, so abook-10 comes after abook-2, unlike name order.
  std::sort(numbered.begin(), numbered.end(),
            [](const QString& a, const QString& b) { return bookNumber(a) < bookNumber(b); });
  const QHash<QString, QString> titles = bookTitles(profile.dir);
  for (const QString& name : std::as_const(numbered))
    add(name, titles.value(name, u"Adressbuch %1"_s.arg(bookNumber(name))));
  add(u"history.sqlite"_s, u"Gesammelte Adressen"_s);
  return books;
}

// Evolution's folder names are the sources' ids; the name the user sees is in the source file.
QString evolutionTitle(const QString& home, const QString& folder) {
  if (folder == u"system"_s) return u"Persönlich"_s;
  // The source file is looked up in the home's native config folder for books from both places.
  const IniFile source = IniFile::load(QDir(home).filePath(u".config/evolution/sources/"_s + folder + u".source"_s));
  const QString name = source.readString(u"Data Source"_s, u"DisplayName"_s, {}).trimmed();
  return name.isEmpty() ? folder : name;
}

QList<AddressBook> evolutionBooks(const QString& home) {
  QList<AddressBook> books;
  for (const QString& place : kEvolutionFolders) {
    const QDir base(QDir(home).filePath(place));
    QStringList folders = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The personal book first.
    std::stable_partition(folders.begin(), folders.end(), [](const QString& f) { return f == u"system"_s; });
    for (const QString& folder : std::as_const(folders)) {
      const QString path = base.filePath(folder + u"/contacts.db"_s);
      if (isFile(path)) books.append({evolutionTitle(home, folder), path, AddressBook::Kind::Evolution});
    }
  }
  return books;
}

// Two books of one title (two profiles, the same name in both programs) are told apart.
void makeTitlesUnique(QList<AddressBook>& books) {
  QHash<QString, int> count;
  for (AddressBook& book : books) {
    // The first book with a title keeps it; the second gets " (2)" and the third " (3)".
    const int n = ++count[book.title];
    if (n > 1) book.title += u" (%1)"_s.arg(n);
  }
}

}  // namespace

QList<AddressBook> findAddressBooks(const QString& home) {
  QSet<QString> seen;
  QList<Profile> profiles;
  // Because seen is shared, the order of kThunderbirdFolders decides which base a profile reached
  // twice is credited to.
  for (const QString& place : kThunderbirdFolders) profiles += profilesIn(QDir(home).filePath(place), seen);
  QList<std::pair<QString, QList<AddressBook>>> perProfile;
  for (const Profile& profile : std::as_const(profiles)) {
    // Profiles without books are dropped before counting, so one book-holding profile among empty
    // ones gets no suffix.
    if (QList<AddressBook> own = thunderbirdBooks(profile); !own.isEmpty()) perProfile.append({profile.name, own});
  }
  QList<AddressBook> books;
  for (auto& [name, own] : perProfile) {
    // With more than one profile, the profile's name tells which one a book belongs to.
    if (perProfile.size() > 1) {
      for (AddressBook& book : own) book.title += u" (%1)"_s.arg(name);
    }
    books += own;
  }
  books += evolutionBooks(home);
  // This runs after the profile suffixes, so two profiles of the same name give "X (default)" and
  // "X (default) (2)".
  makeTitlesUnique(books);
  return books;
}

}  // namespace kalmora::addressbook
