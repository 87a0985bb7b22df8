/*
 * Checks group creation: checkNewGroup accepts a group name and field lines or returns a refusal
 * carrying the message to show and whether focus goes to the group name. createGroup writes the
 * .dat table with four standard fields, then the user's fields, and three indexes. The cases fix
 * the order of checks: the name, then each field line in turn, and the existing file last.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "TestFiles.h"
#include "core/recipients/GroupSchema.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {
namespace {

// Refusal texts shared by several cases below; "Ärger", "Öl 2" and "über" are accepted, while
// names with ß are refused.
const QString kFirstLetter = u"Feldnamen müssen mit einem Buchstaben beginnen! Bitte überprüfen Sie die Feldnamen."_s;
const QString kTooLong = u"Feldnamen dürfen max. 30 Zeichen lang sein! Bitte überprüfen Sie die Feldnamen."_s;
const QString kBadChar =
    u"Ein Feldnamen enthält ein unerlaubtes Zeichen! Feldnamen dürfen nur Buchstaben (ohne Umlaute und ß), "
    "Ziffern und Leerzeichen enthalten."_s;
const QString kBadName = u"Der Gruppenname enthält ein unerlaubtes Zeichen: / \\ : \" < > ; | * ?"_s;
const QString kExists = u"Eine Datenbank dieses Namens existiert bereits! Vergeben Sie bitte einen anderen Namen."_s;

TEST(CheckNewGroup, RunsTheChecksInTheirOrder) {
  test::TempFolder folder;
  // This file makes the name "Kunden" taken; "kunden2" is still free.
  test::writeFile(folder.path(u"Kunden.dat"_s), "x");
  const struct {
    QString name;
    QStringList fields;
    QString message;  // empty: accepted
    bool focusName;
  } cases[] = {
      {u""_s, {u"1. Adresse"_s}, u"Geben Sie zunächst noch einen Gruppennamen an."_s, true},
      {u"Kunden/alt"_s, {}, kBadName, false},
      {u"a\\b"_s, {}, kBadName, false},
      {u"a:b"_s, {}, kBadName, false},
      {u"a\"b"_s, {}, kBadName, false},
      {u"a<b"_s, {}, kBadName, false},
      {u"a>b"_s, {}, kBadName, false},
      {u"a;b"_s, {}, kBadName, false},
      {u"a|b"_s, {}, kBadName, false},
      {u"a*b"_s, {}, kBadName, false},
      {u"a?b"_s, {}, kBadName, false},
      {u"Kunden 2024"_s, {}, u""_s, false},
      {u"Grüße. v1"_s, {}, u""_s, false},
      {u"Neu"_s, {u"1. Adresse"_s}, kFirstLetter, false},
      {u"Neu"_s, {u" Ort"_s}, kFirstLetter, false},
      {u"Neu"_s, {u"Ort"_s, u""_s, u"PLZ"_s}, u""_s, false},  // an empty line is skipped
      {u"Neu"_s, {QString(30, u'a')}, u""_s, false},
      {u"Neu"_s, {QString(31, u'a')}, kTooLong, false},
      {u"Neu"_s, {u"E-Mail"_s}, kBadChar, false},
      {u"Neu"_s, {u"Straße"_s}, kBadChar, false},
      {u"Neu"_s, {u"Größe"_s}, kBadChar, false},
      {u"Neu"_s, {u"Ärger"_s, u"Öl 2"_s, u"über"_s}, u""_s, false},
      {u"Neu"_s, {u"Ort"_s, u"2. Ort"_s, u"E-Mail"_s}, kFirstLetter, false},  // the first failing line decides
      {u"Neu"_s, {u"Ort"_s, QString(31, u'x'), u"1x"_s}, kTooLong, false},
      {u"Neu"_s,
       {u"name"_s},
       u"Das Feld \"Name\" hat jede Datenbank schon. Bitte geben Sie dem Feld einen anderen Namen."_s,
       false},
      {u"Neu"_s,
       {u"EMAIL ADRESSE"_s},
       u"Das Feld \"EMail Adresse\" hat jede Datenbank schon. Bitte geben Sie dem Feld einen anderen Namen."_s,
       false},
      {u"Kunden"_s, {u"E-Mail"_s}, kBadChar, false},  // fields are checked before the file
      {u"Kunden"_s, {u"Ort"_s}, kExists, false},
      {u"kunden2"_s, {}, u""_s, false},
  };
  for (const auto& c : cases) {
    // label names the case in failure output, joining the field lines with "|".
    const auto refusal = checkNewGroup(folder.dir(), c.name, c.fields);
    const std::string label = (c.name + u" / "_s + c.fields.join(u'|')).toStdString();
    if (c.message.isEmpty()) {
      EXPECT_FALSE(refusal.has_value()) << label << ": " << refusal->message.toStdString();
      continue;
    }
    ASSERT_TRUE(refusal.has_value()) << label;
    EXPECT_EQ(refusal->message, c.message) << label;
    EXPECT_EQ(refusal->focusGroupName, c.focusName) << label;
  }
}

// "KUNDE" repeats "Kunde" without regard to case and is dropped, as is the empty line. Standard
// fields come first with fixed sizes (Name 50, EMail Adresse 60); user fields whose name contains
// "link" in any case, such as "Klinker", get 215, the others 50.
TEST(CreateGroup, StandardFieldsThenUserFieldsAndThreeIndexes) {
  test::TempFolder folder;
  const QString path = createGroup(folder.dir(), u"Kunden 2024"_s,
                                   {u"Kunde"_s, u"KUNDE"_s, u""_s, u"Homepage Link"_s, u"Homepage"_s, u"Klinker"_s,
                                    u"Weblink"_s, u"Link zur Seite"_s});
  EXPECT_EQ(path, QDir(folder.dir()).filePath(u"Kunden 2024.dat"_s));
  tablestore::Table table;
  table.setTableName(path);
  table.open();
  QStringList described;
  for (const tablestore::FieldInfo& field : table.fields()) {
    described.append(u"%1 %2 %3"_s.arg(field.name, tablestore::fieldTypeName(field.type)).arg(field.size));
  }
  EXPECT_EQ(described, (QStringList{u"Selektiert Boolean 0"_s, u"LfdNr AutoInc 0"_s, u"Name String 50"_s,
                                    u"EMail Adresse String 60"_s, u"Kunde String 50"_s, u"Homepage Link String 215"_s,
                                    u"Homepage String 50"_s, u"Klinker String 215"_s, u"Weblink String 215"_s,
                                    u"Link zur Seite String 215"_s}));
  QStringList sortMenu;
  for (const tablestore::IndexDef& index : table.indexes()) sortMenu.append(index.fields);
  // The third index names its field "Email Adresse", differing in case from the field "EMail
  // Adresse".
  EXPECT_EQ(sortMenu, (QStringList{u"LfdNr"_s, u"Name"_s, u"Email Adresse"_s}));
  EXPECT_EQ(table.description(), QString());

  // An empty field list gives just the four standard fields; setFolder with the bare name resolves
  // to the same path createGroup returned.
  const QString plain = createGroup(folder.dir(), u"Leer"_s, {});
  tablestore::Table empty;
  empty.setFolder(folder.dir());
  empty.setTableName(u"Leer"_s);
  EXPECT_EQ(empty.filePath(), plain);
  empty.open();
  EXPECT_EQ(empty.fieldCount(), 4);
  EXPECT_EQ(empty.recordCount(), 0);
}

}  // namespace
}  // namespace kalmora::recipients
