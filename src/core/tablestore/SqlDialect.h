#pragma once

// The engine's SQL dialect: the statements of the clearing command and the duplicate finder, with table names as quoted
// full paths, parsed into a statement and never passed to SQLite as written.
//
//   DELETE FROM "table"
//   SELECT column [AS alias] | COUNT(column | *) [AS alias] | * {, ...}
//          [INTO "table"] FROM "table"
//          [WHERE column IN (SELECT column FROM "table")]
//          [GROUP BY name] [HAVING name op number]
//          [ORDER BY name [ASC | DESC] {, ...}]
//
// Names are bare or in double quotes; keywords and spacing are free in case and amount. A
// statement outside these forms raises TableError kBadSql with a German message.

#include <QList>
#include <QString>

namespace kalmora::tablestore {

struct SqlStatement {
  enum class Kind { Delete, Select };
  struct Column {
    bool star = false;   // *
    bool count = false;  // COUNT(name) or COUNT(*)
    QString name;        // the column, empty for COUNT(*)
    QString alias;
  };
  struct Order {
    QString name;
    bool descending = false;
  };

  Kind kind = Kind::Select;
  QList<Column> columns;
  QString into;  // empty: no INTO
  QString from;
  QString whereField;  // empty: no WHERE
  QString inColumn;
  QString inTable;
  QString groupBy;
  QString havingName;  // empty: no HAVING
  QString havingOp;    // = <> < > <= >=
  qint64 havingValue = 0;
  QList<Order> orderBy;
};

SqlStatement parseSql(const QString& text);

}  // namespace kalmora::tablestore
