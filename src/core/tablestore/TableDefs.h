#pragma once

#include <QList>
#include <QString>

namespace kalmora::tablestore {

enum class FieldType {
  Boolean,  // true, false or empty; as text "Wahr" / "Falsch"
  AutoInc,  // running number given by the engine when a record is first stored; read-only
  Integer,  // 64-bit signed integer
  String,   // text of at most `size` characters
  Memo,     // text of any length
};

// A field of a table to be created, and of an open table.
struct FieldDef {
  QString name;
  FieldType type = FieldType::String;
  int size = 0;  // String only: the maximum number of characters

  bool operator==(const FieldDef&) const = default;
};

// An index: the primary one (no name; on the auto-increment field it is the record order
// itself) or a named, case-insensitive one over one or more fields.
struct IndexDef {
  QString name;    // empty for the primary index
  QString fields;  // field names separated by ";", kept as written ("Email Adresse")
  bool primary = false;

  bool operator==(const IndexDef&) const = default;
};

// What the field list of an open table tells about each field.
struct FieldInfo {
  QString name;
  FieldType type = FieldType::String;
  int size = 0;
  bool visible = true;    // every field of a table file is visible
  bool dataField = true;  // and stored in the file
};

// The German name of a field type as `group info` prints it.
QString fieldTypeName(FieldType type);

// The file of a table: the folder joined with the name, with ".dat" added unless the name ends
// with ".dat" already ('Kunden' and 'Kunden.dat' are the same table). A name with another
// extension names a file of exactly that name when such a file exists and its ".dat" twin does
// not (so a scratch file "KR$ab12.tmp" made by makeTempFileName is used as it is).
QString tableFilePath(const QString& folder, const QString& name);

// Splits a table name that contains a folder into folder and name; a name without a folder
// leaves the folder as it is.
void splitTableName(const QString& path, QString& folder, QString& name);

}  // namespace kalmora::tablestore
