#pragma once

// A statement of the engine's SQL dialect (SqlDialect.h) run on SQLite over the table files
// it names, each attached to a private connection for the run.
//
// - DELETE FROM "t": deletes every record of the table.
// - SELECT ... INTO "s" FROM "t" ...: writes the selection into a new table file "s" (a table
//   of the engine, its fields taken from the source fields, COUNT as an integer field),
//   replacing what the file held.
// - SELECT * FROM "t" [WHERE ... IN (SELECT ...)] [ORDER BY ...]: open() makes result() a live
//   view of the table's own records in that order: moving in it, locating by LfdNr, editing
//   and deleting work on the table's records.
//
// Comparisons, GROUP BY and IN use the German collation of the string columns, so addresses
// that differ only in letter case count as equal. While a statement runs, onProgress hears an
// estimated percentage (0 at the start, 100 at the end).

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/tablestore/SqlDialect.h"
#include "core/tablestore/Table.h"

namespace kalmora::tablestore {

class Query {
 public:
  Query();
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Setting the text closes the query and releases its preparation.
  void setSql(const QString& text);
  QString sql() const;

  // Parses the text and checks that its source tables exist (kBadSql, kNoSuchTable).
  void prepare();
  bool prepared() const;
  void unprepare();

  // Runs DELETE or SELECT ... INTO. A SELECT without INTO raises kBadSql.
  void execSql();
  // Opens a SELECT's live result; a statement without a result is run as by execSql().
  void open();
  void close();
  bool active() const;
  Table& result();
  int rowsAffected() const;

  std::function<void(int percent)> onProgress;
  // Asked every few thousand steps while a statement runs; true stops it, and the statement then
  // fails with kEngineError and leaves its tables as they were (an INTO table may be left half
  // written).
  std::function<bool()> cancelRequested;

 private:
  struct Run;
  void run(bool wantResult);

  QString text_;
  std::optional<SqlStatement> statement_;
  Table result_;
  int rowsAffected_ = 0;
};

}  // namespace kalmora::tablestore
