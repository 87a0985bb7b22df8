/*
 * Builds and checks the layout of a recipient group table: the four standard fields, the user
 * fields taken from text lines, and the indexes. checkNewGroup tests a name and field lines before
 * createGroup makes the table file. createGroup applies no checks itself; it only drops empty and
 * duplicate field lines.
 */
#include "core/recipients/GroupSchema.h"

#include <QDir>
#include <QFileInfo>

#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {

using tablestore::FieldDef;
using tablestore::FieldType;
using tablestore::IndexDef;

// A name containing LINK in any case, e.g. "Homepage Link", gets 215 characters; every other user
// field gets 50.
int userFieldSize(const QString& name) { return name.toUpper().contains(u"LINK"_s) ? 215 : 50; }

QStringList collectUserFields(const QStringList& lines) {
  QStringList fields;
  for (const QString& line : lines) {
    if (line.isEmpty()) continue;
    // The comparison ignores case, so "Ort" and "ORT" give one field, keeping the spelling that
    // came first.
    if (!fields.contains(line, Qt::CaseInsensitive)) fields.append(line);
  }
  return fields;
}

QList<FieldDef> groupFieldDefs(const QStringList& userFields) {
  // The standard fields always come first, in this order, ahead of the user fields.
  QList<FieldDef> fields = {
      {kFieldSelektiert, FieldType::Boolean, 0},
      {kFieldLfdNr, FieldType::AutoInc, 0},
      {kFieldName, FieldType::String, 50},
      {kFieldEmail, FieldType::String, 60},
  };
  for (const QString& name : userFields) fields.append({name, FieldType::String, userFieldSize(name)});
  return fields;
}

QList<IndexDef> groupIndexDefs() {
  // The index on LfdNr has no name of its own; ByName and Adresse are the named ones.
  return {
      {QString(), kFieldLfdNr, true},
      {u"ByName"_s, kFieldName, false},
      {u"Adresse"_s, u"Email Adresse"_s, false},
  };
}

namespace {

bool isFieldLetter(QChar c) {
  // Letters are ASCII plus the six umlauts; ß is not among them.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || QStringView(u"ÄÖÜäöü").contains(c);
}

bool isFieldChar(QChar c) { return c == u' ' || (c >= u'0' && c <= u'9') || isFieldLetter(c); }

}  // namespace

std::optional<NewGroupRefusal> checkNewGroup(const QString& groupDir, const QString& groupName,
                                             const QStringList& fieldLines) {
  // The checks run in this order and the first that fails gives the refusal, so an empty name is
  // reported before any field problem.
  if (groupName.isEmpty()) return NewGroupRefusal{u"Geben Sie zunächst noch einen Gruppennamen an."_s, true};
  for (QChar c : u"/\\:\"<>;|*?"_s) {
    if (groupName.contains(c)) {
      return NewGroupRefusal{u"Der Gruppenname enthält ein unerlaubtes Zeichen: / \\ : \" < > ; | * ?"_s, false};
    }
  }
  const QStringList standard{kFieldSelektiert, kFieldLfdNr, kFieldName, kFieldEmail};
  for (const QString& line : fieldLines) {
    if (line.isEmpty()) continue;
    if (!isFieldLetter(line.front())) {
      return NewGroupRefusal{u"Feldnamen müssen mit einem Buchstaben beginnen! Bitte überprüfen Sie die Feldnamen."_s,
                             false};
    }
    if (line.size() > 30) {
      return NewGroupRefusal{u"Feldnamen dürfen max. 30 Zeichen lang sein! Bitte überprüfen Sie die Feldnamen."_s,
                             false};
    }
    if (!std::all_of(line.begin(), line.end(), isFieldChar)) {
      return NewGroupRefusal{
          u"Ein Feldnamen enthält ein unerlaubtes Zeichen! Feldnamen dürfen nur Buchstaben "
          "(ohne Umlaute und ß), Ziffern und Leerzeichen enthalten."_s,
          false};
    }
    for (const QString& name : standard) {
      if (line.compare(name, Qt::CaseInsensitive) == 0) {
        return NewGroupRefusal{
            u"Das Feld \"%1\" hat jede Datenbank schon. Bitte geben Sie dem Feld einen "
            "anderen Namen."_s.arg(name),
            false};
      }
    }
  }
  // The test for an existing file comes last, after the name and all field lines have passed.
  if (QFileInfo::exists(QDir(groupDir).filePath(groupName + u".dat"_s))) {
    return NewGroupRefusal{u"Eine Datenbank dieses Namens existiert bereits! Vergeben Sie bitte einen anderen Namen."_s,
                           false};
  }
  return std::nullopt;
}

QString createGroup(const QString& groupDir, const QString& groupName, const QStringList& fieldLines) {
  tablestore::Table table;
  table.setFolder(groupDir);
  table.setTableName(groupName + u".dat"_s);
  table.fieldDefs() = groupFieldDefs(collectUserFields(fieldLines));
  table.indexDefs() = groupIndexDefs();
  // An existing file is left as it is and only its path is returned.
  if (!table.exists()) table.createTable();
  return table.filePath();
}

}  // namespace kalmora::recipients
