#pragma once

// Address book files of the desktop's mail programs, made for a test in a temporary home: the
// tables as Thunderbird and Evolution create them, with the few cards a test needs.

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>

namespace kalmora::test {

// A new SQLite file at `path` (its folders made) with the statements run on it.
inline void makeDatabase(const QString& path, const QStringList& statements) {
  QDir().mkpath(QFileInfo(path).path());
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
  char* message = nullptr;
  const int rc =
      sqlite3_exec(db, statements.join(QStringLiteral(";\n")).toUtf8().constData(), nullptr, nullptr, &message);
  const std::string error = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(error);
}

// SQL text: 'value' with inner quotes doubled, NULL for a null string.
inline QString sqlText(const QString& value) {
  return value.isNull()
             ? QStringLiteral("NULL")
             : QStringLiteral("'") + QString(value).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
}

// Thunderbird's abook.sqlite and history.sqlite (since version 78).
inline const QStringList kThunderbirdSchema = {
    QStringLiteral("CREATE TABLE properties (card TEXT, name TEXT, value TEXT)"),
    QStringLiteral("CREATE TABLE lists (uid TEXT PRIMARY KEY, name TEXT, nickName TEXT, description TEXT)"),
    QStringLiteral("CREATE TABLE list_cards (list TEXT, card TEXT, PRIMARY KEY(list, card))"),
    QStringLiteral("CREATE INDEX properties_card ON properties(card)"),
    QStringLiteral("CREATE INDEX properties_name ON properties(name)"),
    QStringLiteral("PRAGMA user_version = 1"),
};

// The rows of one card: property name and value.
inline QStringList thunderbirdCard(const QString& card, const QList<std::pair<QString, QString>>& properties) {
  QStringList rows;
  for (const auto& [name, value] : properties) {
    rows << QStringLiteral("INSERT INTO properties VALUES (%1, %2, %3)")
                .arg(sqlText(card), sqlText(name), sqlText(value));
  }
  return rows;
}

// Evolution's contacts.db as evolution-data-server 3.8 and later create it: the addresses in
// an email list table beside the contacts' table.
inline const QStringList kEvolutionSchema = {
    QStringLiteral("CREATE TABLE folders (folder_id TEXT PRIMARY KEY, version INTEGER, multivalues TEXT, "
                   "lc_collate TEXT, countrycode VARCHAR(2))"),
    QStringLiteral("CREATE TABLE keys (key TEXT PRIMARY KEY, value TEXT, folder_id TEXT REFERENCES folders)"),
    QStringLiteral("INSERT INTO folders VALUES ('folder_id', 12, 'email;UTF8', 'de_DE.UTF-8', 'DE')"),
    QStringLiteral("CREATE TABLE 'folder_id' (uid TEXT PRIMARY KEY, Rev TEXT, file_as TEXT, file_as_localized TEXT, "
                   "nickname TEXT, full_name TEXT, given_name TEXT, given_name_localized TEXT, family_name TEXT, "
                   "family_name_localized TEXT, is_list INTEGER, list_show_addresses INTEGER, wants_html INTEGER, "
                   "x509Cert INTEGER, pgpCert INTEGER, vcard TEXT, bdata TEXT)"),
    QStringLiteral("CREATE TABLE 'folder_id_email_list' (uid TEXT NOT NULL REFERENCES 'folder_id'(uid) "
                   "ON DELETE CASCADE, value TEXT)"),
    QStringLiteral("CREATE INDEX 'UID_INDEX_email_folder_id' ON 'folder_id_email_list' (uid)"),
};

// A contact of that schema: its summary, its vCard and its addresses in the email list.
inline QStringList evolutionContact(const QString& uid, const QString& fullName, const QString& vcard,
                                    const QStringList& addresses, bool isList = false) {
  QStringList rows{
      QStringLiteral("INSERT INTO 'folder_id' (uid, full_name, is_list, vcard) VALUES (%1, %2, %3, %4)")
          .arg(sqlText(uid), sqlText(fullName), isList ? QStringLiteral("1") : QStringLiteral("0"), sqlText(vcard))};
  for (const QString& address : addresses) {
    rows << QStringLiteral("INSERT INTO 'folder_id_email_list' VALUES (%1, %2)").arg(sqlText(uid), sqlText(address));
  }
  return rows;
}

// A vCard 3.0 as Evolution keeps it, lines ended by CR LF.
inline QString evolutionVCard(const QString& uid, const QString& fn, const QStringList& addresses) {
  QStringList lines{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"), QStringLiteral("UID:") + uid,
                    QStringLiteral("FN:") + fn};
  for (const QString& address : addresses) lines << QStringLiteral("EMAIL;TYPE=HOME:") + address;
  lines << QStringLiteral("END:VCARD");
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace kalmora::test
