#pragma once

// Another program's SQLite file, read with SQLite's C API and never written: opened read-only,
// and when the mail program holds a lock on it, as immutable (SQLite then takes no locks and
// reads no journal), so a running mail program does not stop us.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace kalmora::addressbook {

// A result row; a column is turned into text only when it is asked for.
class ResultRow {
 public:
  explicit ResultRow(sqlite3_stmt* statement) : statement_(statement) {}
  // NULL as an empty text.
  QString text(int column) const;
  // The column's UTF-8 bytes, valid until the next row.
  QByteArrayView bytes(int column) const;

 private:
  sqlite3_stmt* statement_;
};

class ReadOnlyDatabase {
 public:
  // Raises FileError naming the file when it cannot be opened or is no SQLite database.
  explicit ReadOnlyDatabase(const QString& path);
  ~ReadOnlyDatabase();
  ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
  ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

  bool hasTable(const QString& name) const;
  QStringList columns(const QString& table) const;
  // Runs the statement with the texts bound in order and hands every row to `row`.
  void query(const QString& sql, const QStringList& arguments, const std::function<void(const ResultRow&)>& row) const;

  // "name" with inner double quotes doubled.
  static QString quoted(const QString& name);

  // The FileError for a file that is no address book of a mail program.
  [[noreturn]] void notAnAddressBook() const;

 private:
  // Opens the file and begins reading; SQLite's result code.
  int open(bool immutable);
  [[noreturn]] void fail(int rc) const;

  sqlite3* db_ = nullptr;
  QString path_;
};

}  // namespace kalmora::addressbook
