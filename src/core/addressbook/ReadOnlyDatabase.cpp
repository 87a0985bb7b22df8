#include "core/addressbook/ReadOnlyDatabase.h"

#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {

namespace {

struct StatementGuard {
  sqlite3_stmt* stmt = nullptr;
  ~StatementGuard() { sqlite3_finalize(stmt); }
};

}  // namespace

ReadOnlyDatabase::ReadOnlyDatabase(const QString& path) : path_(path) {
  if (!QFileInfo(path).isFile()) {
    throw FileError(u"Das Adressbuch \"%1\" wurde nicht gefunden."_s.arg(QDir::toNativeSeparators(path)));
  }
  // First as any reader, so that what the program has written to its write-ahead log is seen
  // (an immutable reader ignores the log); a program that holds its lock is read past as immutable.
  int rc = open(false);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_NOTADB) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    rc = open(true);
  }
  if (rc != SQLITE_OK) fail(rc);
}

int ReadOnlyDatabase::open(bool immutable) {
  // A URI, so that immutable=1 can be given; the path's special characters are percent-encoded.
  QByteArray uri = QUrl::fromLocalFile(QFileInfo(path_).absoluteFilePath()).toEncoded();
  if (immutable) uri += "?immutable=1";
  const int rc = sqlite3_open_v2(uri.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_busy_timeout(db_, 250);
  // One read transaction for all that is read: a consistent picture, and no lock can come
  // between two statements. SQLite reads the header here, so a file of another kind fails here.
  return sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

ReadOnlyDatabase::~ReadOnlyDatabase() { sqlite3_close_v2(db_); }

QString ReadOnlyDatabase::quoted(const QString& name) { return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"'; }

bool ReadOnlyDatabase::hasTable(const QString& name) const {
  bool found = false;
  query(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {name},
        [&](const ResultRow&) { found = true; });
  return found;
}

QStringList ReadOnlyDatabase::columns(const QString& table) const {
  QStringList names;
  query(u"SELECT name FROM pragma_table_info(?)"_s, {table}, [&](const ResultRow& row) { names << row.text(0); });
  return names;
}

QString ResultRow::text(int column) const { return QString::fromUtf8(bytes(column)); }

QByteArrayView ResultRow::bytes(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return data ? QByteArrayView(data, sqlite3_column_bytes(statement_, column)) : QByteArrayView();
}

void ReadOnlyDatabase::query(const QString& sql, const QStringList& arguments,
                             const std::function<void(const ResultRow&)>& row) const {
  StatementGuard statement;
  const QByteArray text = sql.toUtf8();
  int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement.stmt, nullptr);
  if (rc != SQLITE_OK) fail(rc);
  for (int i = 0; i < arguments.size(); ++i) {
    const QByteArray value = arguments[i].toUtf8();
    sqlite3_bind_text(statement.stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
  }
  const ResultRow result(statement.stmt);
  while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW) row(result);
  if (rc != SQLITE_DONE) fail(rc);
}

void ReadOnlyDatabase::notAnAddressBook() const {
  throw FileError(
      u"Die Datei \"%1\" ist kein Adressbuch von Thunderbird oder Evolution."_s.arg(QDir::toNativeSeparators(path_)));
}

void ReadOnlyDatabase::fail(int rc) const {
  if ((rc & 0xff) == SQLITE_NOTADB) notAnAddressBook();
  const QString reason = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
  throw FileError(u"Das Adressbuch \"%1\" kann nicht gelesen werden (SQLite-Fehler %2: %3)."_s.arg(
      QDir::toNativeSeparators(path_), QString::number(rc), reason));
}

}  // namespace kalmora::addressbook
