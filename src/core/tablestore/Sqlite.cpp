#include "core/tablestore/Sqlite.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "core/platform/errors.h"
#include "core/tablestore/GermanCollation.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

// True only for the TableError codes listed here, which are the ones repairTable's header names as
// damage it can rebuild from.
bool isRepairCode(int code) {
  switch (code) {
    case 8711:
    case 8961:
    case 8962:
    case 8963:
    case 8965:
    case 9217:
    case 9218:
    case 9998:
    case 10023:
    case 10029:
      return true;
    default:
      return false;
  }
}

namespace detail {

// The result is always a double-quoted identifier: a"b becomes "a""b", so any field or table name
// can be put into SQL text.
QString quoteName(const QString& name) {
  QString quoted = name;
  quoted.replace(u'"', u"\"\""_s);
  return u'"' + quoted + u'"';
}

void raiseSqliteError(sqlite3* db, int rc, const QString& path) {
  const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  const QString file = QFileInfo(path).fileName();
  // The low byte of an extended code is its primary code, so every extended variant of, for
  // example, SQLITE_IOERR lands in the same case.
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
      throw TableError(kHeaderCorrupt, u"Die Tabelle \"%1\" ist beschädigt: ihr Dateikopf ist unlesbar."_s.arg(file));
    case SQLITE_CORRUPT:
      // Only an extended code can single out index damage; a plain SQLITE_CORRUPT counts as damage
      // to the whole file.
      if (rc == SQLITE_CORRUPT_INDEX) {
        throw TableError(kIndexCorrupt, u"Ein Index der Tabelle \"%1\" ist beschädigt (%2)."_s.arg(file, detail));
      }
      throw TableError(kFileCorrupt, u"Die Tabelle \"%1\" ist beschädigt (%2)."_s.arg(file, detail));
    case SQLITE_CANTOPEN:
      // This message names the full path; the others name only the file.
      throw TableError(kNoSuchTable, u"Die Tabelle \"%1\" kann nicht geöffnet werden."_s.arg(path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw TableError(kTableBusy, u"Die Tabelle \"%1\" ist von einem anderen Programm gesperrt."_s.arg(file));
    case SQLITE_CONSTRAINT:
      throw TableError(kKeyViolation, u"Schlüsselverletzung in der Tabelle \"%1\" (%2)."_s.arg(file, detail));
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
      throw TableError(kIoError,
                       u"Die Tabelle \"%1\" kann nicht gelesen oder geschrieben werden (%2)."_s.arg(file, detail));
    default:
      throw TableError(kEngineError, u"Fehler in der Tabelle \"%1\": %2"_s.arg(file, detail));
  }
}

void removeTableFile(const QString& path) {
  // QFile::remove returns false for a companion that does not exist, and that result is ignored,
  // so the call works on any table.
  for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s}) QFile::remove(path + suffix);
}

Connection::Connection(const QString& path, bool create) : path_(path) {
  if (!create && !QFileInfo(path).isFile()) {
    throw TableError(kNoSuchTable, u"Die Tabelle \"%1\" existiert nicht."_s.arg(path));
  }
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails. Its extended code is read before
    // the handle is closed, and the handle must be closed anyway to be freed.
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // The handle is gone by this point, so raiseSqliteError takes the message from sqlite3_errstr
    // of the code.
    raiseSqliteError(nullptr, code, path);
  }
  // Extended codes let raiseSqliteError tell index damage apart from other corruption.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  registerGermanCollation(db_);
  try {
    // The setting answers with the mode now in force: where the file system cannot share the
    // WAL index, SQLite quietly keeps its rollback journal, and there a read transaction would
    // lock out every writer.
    Statement mode(*this, u"PRAGMA journal_mode=WAL"_s);
    // wal_ decides whether beginReadSnapshot may ever start a snapshot on this connection.
    wal_ = mode.step() && mode.text(0).compare(u"wal"_s, Qt::CaseInsensitive) == 0;
    mode.reset();
    exec(u"PRAGMA synchronous=FULL"_s);
    // SQLite's own 2 MB page cache: a larger one fills as a big group is read through once and
    // makes a send run's memory grow with the group, and the million-record operations gain
    // nothing from it.
    exec(u"PRAGMA cache_size=-2000"_s);
  } catch (...) {
    // A file that is no table fails here; the destructor does not run for it.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

Connection::Connection() : path_(u":memory:"_s) {
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    raiseSqliteError(db_, SQLITE_NOMEM, path_);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  registerGermanCollation(db_);
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::exec(const QString& sql) const {
  // Ending the snapshot first means that SQL run through exec, such as BEGIN or a schema change,
  // never meets an open read transaction.
  endReadSnapshot();
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
  sqlite3_free(message);
  if (rc != SQLITE_OK) fail(rc);
}

bool Connection::beginReadSnapshot() const {
  // When autocommit is off, a transaction is already open and a BEGIN inside it would fail. In
  // that case the caller simply reads without a snapshot.
  if (readSnapshot_ || !wal_ || !sqlite3_get_autocommit(db_)) return false;
  const int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(rc);
  readSnapshot_ = true;
  return true;
}

void Connection::endReadSnapshot() const {
  if (!readSnapshot_) return;
  // The flag drops before the COMMIT, so even a failing end leaves the connection out of snapshot
  // mode.
  readSnapshot_ = false;
  // Nothing was written in it: a failed COMMIT loses nothing, and ROLLBACK then ends it for sure.
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void Connection::fail(int rc) const {
  // The extended code is used only when its primary part matches rc, since otherwise it may come
  // from an earlier call. For example, rc SQLITE_CORRUPT with the extended code
  // SQLITE_CORRUPT_INDEX is reported as index damage.
  const int extended = sqlite3_extended_errcode(db_);
  raiseSqliteError(db_, (extended & 0xFF) == (rc & 0xFF) ? extended : rc, path_);
}

Statement::Statement(const Connection& connection, const QString& sql) : connection_(connection) {
  const QByteArray text = sql.toUtf8();
  // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused, as the
  // table's row statements are.
  const int rc = sqlite3_prepare_v3(connection.handle(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt_, nullptr);
  if (rc != SQLITE_OK) connection.fail(rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
  if (value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (value.typeId() == QMetaType::Bool) {
    // Booleans are stored as 0 and 1; columnValue reads any nonzero integer back as true.
    rc = sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0);
  } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
             value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong) {
    rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
  } else {
    const QByteArray text = value.toString().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes. This is needed because text is destroyed at
    // the end of this block, before the statement runs.
    rc = sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) connection_.fail(rc);
}

void Statement::bind(int index, qint64 value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) connection_.fail(rc);
}

bool Statement::step() {
  // A statement that writes ends the read snapshot before it runs, so its write commits on its
  // own, just as it would without a snapshot.
  if (connection_.inReadSnapshot() && !sqlite3_stmt_readonly(stmt_)) connection_.endReadSnapshot();
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Resetting before raising leaves the statement usable for the next call.
  sqlite3_reset(stmt_);
  connection_.fail(rc);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// step's result is ignored because a statement run this way yields no rows. The reset in both
// paths lets the caller bind and run it again.
void Statement::execute() {
  try {
    step();
  } catch (...) {
    reset();
    throw;
  }
  reset();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

qint64 Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

QString Statement::text(int column) const {
  // sqlite3_column_text is called before sqlite3_column_bytes; in that order the byte count
  // matches the UTF-8 text.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

// REAL and BLOB values come back as text through sqlite3_column_text.
QVariant Statement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return QVariant::fromValue(qint64(sqlite3_column_int64(stmt_, column)));
    default:
      return text(column);
  }
}

}  // namespace detail
}  // namespace kalmora::tablestore
