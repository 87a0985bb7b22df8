#pragma once

// How a table lives in its SQLite file (internal to src/core/tablestore/):
//   records              the records; an auto-increment field is the row id itself
//                        ("INTEGER PRIMARY KEY AUTOINCREMENT"); strings and memos are
//                        TEXT COLLATE DE; Booleans INTEGER 0/1
//   kalmora_table        key/value: "description", "format"
//   kalmora_fields       position, name, type, size
//   kalmora_indexes      position, name, fields, primary; the primary index first. Each index
//                        other than a primary one on the auto-increment field is an SQLite index
//                        "ix<position>" on its fields.

#include <QList>
#include <QString>

#include "core/tablestore/TableDefs.h"

namespace kalmora::tablestore::detail {

class Connection;

struct TableSchema {
  QList<FieldDef> fields;
  QList<IndexDef> indexes;
  QString description;

  // The position of the field whose name equals `name` without regard to case, or -1.
  int fieldIndex(const QString& name) const;
  // The auto-increment field's position, or -1 (at most one per table).
  int autoIncField() const;
  // Field names of an index's field list resolved against the fields; raises kFieldNotFound.
  QList<int> resolveFieldList(const QString& fieldList) const;
};

// Checks definitions and creates the tables in the given schema ("main" or an attached one).
void createSchema(const Connection& connection, const QString& schema, const TableSchema& definition);
// Reads the definitions back; a file without them raises kSchemaMissing.
TableSchema readSchema(const Connection& connection, const QString& schema);
// Checks definitions without creating anything; raises kBadDefinition.
void checkSchema(const TableSchema& definition);

}  // namespace kalmora::tablestore::detail
