#pragma once

// The engine's thin layer over SQLite's C API: a connection with the engine's settings, a
// prepared statement, and the one place where SQLite's errors become TableErrors.
// Internal to src/core/tablestore/.

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace kalmora::tablestore::detail {

// "name" with inner double quotes doubled: a name as SQL text.
QString quoteName(const QString& name);

class Connection {
 public:
  // Opens a table file with WAL journal, full synchronisation, a wait of up to 5 s for a lock,
  // and the German collation. Without create, a missing file raises kNoSuchTable.
  Connection(const QString& path, bool create);
  // An in-memory database (for queries that attach their tables).
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return db_; }
  const QString& path() const { return path_; }
  // Ends a read snapshot first (see below).
  void exec(const QString& sql) const;
  // Raises the TableError for a failed SQLite call on this connection.
  [[noreturn]] void fail(int rc) const;

  // A read snapshot keeps one read transaction open over many reads, sparing each read its own
  // begin and end (a lock and unlock of the WAL index). It never holds a write: the first
  // statement that writes, and every exec, ends it beforehand, so writes commit as they would
  // without it. Begins only in WAL mode (where readers do not block writers) and outside a
  // transaction; returns whether it did. Statements on this connection are reset after each use,
  // so none still runs when a write ends the snapshot.
  bool beginReadSnapshot() const;
  void endReadSnapshot() const;
  bool inReadSnapshot() const { return readSnapshot_; }

 private:
  sqlite3* db_ = nullptr;
  QString path_;
  bool wal_ = false;
  mutable bool readSnapshot_ = false;
};

class Statement {
 public:
  Statement(const Connection& connection, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds a value: null, bool and integers as INTEGER, everything else as TEXT. 1-based.
  void bind(int index, const QVariant& value);
  void bind(int index, qint64 value);
  // True while rows come; raises on an error.
  bool step();
  void reset();
  // Runs a statement that returns no rows, then resets it, also when it fails.
  void execute();

  bool isNull(int column) const;
  qint64 integer(int column) const;
  QString text(int column) const;
  // NULL as a null QVariant, INTEGER as qint64, everything else as QString.
  QVariant value(int column) const;
  sqlite3_stmt* handle() const { return stmt_; }

 private:
  const Connection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
};

// The TableError for an SQLite result code, with the file's path in the German text.
[[noreturn]] void raiseSqliteError(sqlite3* db, int rc, const QString& path);

// The file a database handle's main schema lives in, and its companions ("-wal", "-shm",
// "-journal"), which a deleted or replaced table file must take along.
void removeTableFile(const QString& path);

}  // namespace kalmora::tablestore::detail
