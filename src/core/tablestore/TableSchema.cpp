/*
 * Turns a table definition into SQLite tables in a given schema and reads it back. createSchema
 * runs checkSchema first, then creates the records table with one column per field, the three
 * description tables, and one SQLite index per defined index. readSchema requires all four tables
 * and rebuilds fields and indexes in stored position order. Type names are written and read
 * through the same typeKey, so both directions agree. resolveFieldList ties an index's field list
 * to field positions, both when checking and when creating indexes.
 */
#include "core/tablestore/TableSchema.h"

#include <QSet>

#include "core/platform/errors.h"
#include "core/tablestore/GermanCollation.h"
#include "core/tablestore/Sqlite.h"
#include "core/tablestore/TableDefs.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore::detail {
namespace {

// The type as the description table stores it: its name in lower case ("string", "memo", …).
QString typeKey(FieldType type) { return fieldTypeName(type).toLower(); }

// Tries each of the five field types in turn and returns the one whose lower-case name matches. A
// stored name that matches none raises kSchemaMissing instead of falling back to some type.
FieldType typeFromKey(const QString& key) {
  for (FieldType t : {FieldType::Boolean, FieldType::AutoInc, FieldType::Integer, FieldType::String, FieldType::Memo}) {
    if (typeKey(t) == key) return t;
  }
  throw TableError(kSchemaMissing, u"Unbekannter Feldtyp \"%1\" in der Tabellenbeschreibung."_s.arg(key));
}

// An AutoInc field becomes INTEGER PRIMARY KEY AUTOINCREMENT, which makes it the SQLite row id
// itself. Boolean and Integer share INTEGER. String and Memo are both TEXT with the German
// collation, so a String's declared size is not part of the column and lives only in
// kalmora_fields.
QString columnSql(const FieldDef& field) {
  const QString name = quoteName(field.name);
  switch (field.type) {
    case FieldType::AutoInc:
      return name + u" INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    case FieldType::Boolean:
    case FieldType::Integer:
      return name + u" INTEGER"_s;
    case FieldType::String:
    case FieldType::Memo:
      return name + u" TEXT COLLATE "_s + QString::fromLatin1(kGermanCollation);
  }
  // Reached only for a type value outside the listed cases; the column then gets no declared type.
  return name;
}

[[noreturn]] void badDefinition(const QString& text) { throw TableError(kBadDefinition, text); }

}  // namespace

// A linear scan where the first case-insensitive match wins. checkSchema refuses names that differ
// only in case for the definitions it checks.
int TableSchema::fieldIndex(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i) {
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

int TableSchema::autoIncField() const {
  for (int i = 0; i < fields.size(); ++i) {
    if (fields[i].type == FieldType::AutoInc) return i;
  }
  return -1;
}

// Splits on semicolons, skips empty parts and trims each name, so "Name; Ort;" gives the positions
// of Name and Ort. An empty list gives an empty result without error. One unknown name raises
// kFieldNotFound for the whole list.
QList<int> TableSchema::resolveFieldList(const QString& fieldList) const {
  QList<int> result;
  for (const QString& part : fieldList.split(u';', Qt::SkipEmptyParts)) {
    const int index = fieldIndex(part.trimmed());
    if (index < 0) throw TableError(kFieldNotFound, u"Feld \"%1\" nicht gefunden."_s.arg(part.trimmed()));
    result.append(index);
  }
  return result;
}

// Stops at the first broken rule with kBadDefinition. The exception is an index naming an unknown
// field, which raises kFieldNotFound from resolveFieldList.
void checkSchema(const TableSchema& definition) {
  if (definition.fields.isEmpty()) badDefinition(u"Eine Tabelle braucht mindestens ein Feld."_s);
  if (definition.description.size() > 255) badDefinition(u"Die Tabellenbeschreibung ist länger als 255 Zeichen."_s);
  QSet<QString> names;
  int autoIncs = 0;
  for (const FieldDef& field : definition.fields) {
    if (field.name.trimmed().isEmpty()) badDefinition(u"Ein Feld hat keinen Namen."_s);
    // Names are compared case-folded, so "Name" and "NAME" count as duplicates, matching the
    // case-insensitive lookup in fieldIndex.
    if (names.contains(field.name.toCaseFolded())) {
      badDefinition(u"Das Feld \"%1\" ist mehrfach definiert."_s.arg(field.name));
    }
    names.insert(field.name.toCaseFolded());
    // Only String fields need a positive size; the size of every other type is not checked.
    if (field.type == FieldType::String && field.size <= 0) {
      badDefinition(u"Das Textfeld \"%1\" braucht eine Größe."_s.arg(field.name));
    }
    if (field.type == FieldType::AutoInc) ++autoIncs;
  }
  if (autoIncs > 1) badDefinition(u"Eine Tabelle kann nur ein Zählerfeld haben."_s);
  int primaries = 0;
  for (const IndexDef& index : definition.indexes) {
    if (index.primary) ++primaries;
    // Because a nameless index must be primary and only one primary is allowed, at most one index
    // can be nameless.
    if (!index.primary && index.name.isEmpty()) badDefinition(u"Ein Index ohne Namen muss der Primärindex sein."_s);
    if (definition.resolveFieldList(index.fields).isEmpty()) {
      badDefinition(u"Der Index \"%1\" hat keine Felder."_s.arg(index.name));
    }
  }
  if (primaries > 1) badDefinition(u"Eine Tabelle kann nur einen Primärindex haben."_s);
}

// Opens no transaction itself. Whether a failure midway leaves some tables behind depends on the
// caller.
void createSchema(const Connection& connection, const QString& schema, const TableSchema& definition) {
  checkSchema(definition);
  // Every table name is qualified with the quoted schema and a dot, so the same statements work
  // for main and for an attached database.
  const QString prefix = quoteName(schema) + u'.';
  QStringList columns;
  for (const FieldDef& field : definition.fields) columns.append(columnSql(field));
  connection.exec(u"CREATE TABLE %1records (%2)"_s.arg(prefix, columns.join(u", "_s)));
  connection.exec(u"CREATE TABLE %1kalmora_table (key TEXT PRIMARY KEY, value TEXT)"_s.arg(prefix));
  connection.exec(
      u"CREATE TABLE %1kalmora_fields (position INTEGER, name TEXT, type TEXT, size INTEGER)"_s.arg(prefix));
  connection.exec(
      u"CREATE TABLE %1kalmora_indexes (position INTEGER, name TEXT, fields TEXT, is_primary INTEGER)"_s.arg(prefix));

  // Each statement is prepared once and then bound, stepped and reset once per row.
  Statement meta(connection, u"INSERT INTO %1kalmora_table VALUES (?, ?)"_s.arg(prefix));
  for (const auto& [key, value] :
       {std::pair{u"format"_s, u"1"_s}, std::pair{u"description"_s, definition.description}}) {
    meta.bind(1, key);
    meta.bind(2, value);
    meta.step();
    meta.reset();
  }
  Statement fields(connection, u"INSERT INTO %1kalmora_fields VALUES (?, ?, ?, ?)"_s.arg(prefix));
  for (int i = 0; i < definition.fields.size(); ++i) {
    const FieldDef& field = definition.fields[i];
    fields.bind(1, qint64(i));
    fields.bind(2, field.name);
    fields.bind(3, typeKey(field.type));
    // A size is stored only for String fields; every other type stores 0 whatever the definition
    // held.
    fields.bind(4, qint64(field.type == FieldType::String ? field.size : 0));
    fields.step();
    fields.reset();
  }
  // The primary index comes first in the list.
  QList<IndexDef> ordered;
  // Prepending primaries and appending the rest puts the primary index at position 0 while the
  // others keep their order. checkSchema allows at most one primary.
  for (const IndexDef& index : definition.indexes) {
    if (index.primary)
      ordered.prepend(index);
    else
      ordered.append(index);
  }
  Statement indexes(connection, u"INSERT INTO %1kalmora_indexes VALUES (?, ?, ?, ?)"_s.arg(prefix));
  for (int i = 0; i < ordered.size(); ++i) {
    const IndexDef& index = ordered[i];
    indexes.bind(1, qint64(i));
    indexes.bind(2, index.name);
    indexes.bind(3, index.fields);
    indexes.bind(4, qint64(index.primary ? 1 : 0));
    indexes.step();
    indexes.reset();
    // Position i also names the SQLite index, so the third index in order becomes ix2.
    const QList<int> columns = definition.resolveFieldList(index.fields);
    // A primary index on just the AutoInc field is already the row id. It is recorded in
    // kalmora_indexes but gets no SQLite index.
    if (index.primary && columns.size() == 1 && definition.fields[columns.front()].type == FieldType::AutoInc) continue;
    QStringList names;
    for (int column : columns) names.append(quoteName(definition.fields[column].name));
    // The primary index becomes UNIQUE. The schema prefix goes on the index name and not on
    // "records", which is how SQLite places an index in an attached schema.
    connection.exec(u"CREATE %1INDEX %2ix%3 ON records (%4)"_s.arg(index.primary ? u"UNIQUE "_s : QString(), prefix,
                                                                   QString::number(i), names.join(u", "_s)));
  }
}

// Returns fields and indexes in stored position order, so a primary index, if any, comes first.
TableSchema readSchema(const Connection& connection, const QString& schema) {
  const QString prefix = quoteName(schema) + u'.';
  TableSchema result;
  {
    Statement check(connection,
                    u"SELECT count(*) FROM %1sqlite_master WHERE type = 'table' AND name IN "
                    "('records', 'kalmora_table', 'kalmora_fields', 'kalmora_indexes')"_s.arg(prefix));
    check.step();
    // All four tables must exist; a file holding only some of them is refused the same as one
    // holding none.
    if (check.integer(0) != 4) {
      throw TableError(kSchemaMissing,
                       u"Die Datei \"%1\" enthält keine vollständige Tabelle."_s.arg(connection.path()));
    }
  }
  Statement meta(connection, u"SELECT value FROM %1kalmora_table WHERE key = 'description'"_s.arg(prefix));
  // A missing description row leaves the description empty; the format row is not read here.
  if (meta.step()) result.description = meta.text(0);
  Statement fields(connection, u"SELECT name, type, size FROM %1kalmora_fields ORDER BY position"_s.arg(prefix));
  while (fields.step()) {
    // The stored size is taken as it is; typeFromKey raises kSchemaMissing on an unknown type
    // name.
    result.fields.append({fields.text(0), typeFromKey(fields.text(1)), int(fields.integer(2))});
  }
  Statement indexes(connection,
                    u"SELECT name, fields, is_primary FROM %1kalmora_indexes ORDER BY position"_s.arg(prefix));
  while (indexes.step()) result.indexes.append({indexes.text(0), indexes.text(1), indexes.integer(2) != 0});
  // Tables that exist but list no fields are refused, since checkSchema never lets such a
  // definition be created.
  if (result.fields.isEmpty()) {
    throw TableError(kSchemaMissing, u"Die Tabelle \"%1\" hat keine Felder."_s.arg(connection.path()));
  }
  return result;
}

}  // namespace kalmora::tablestore::detail
