/*
 * Tests ImportSpecFile, which keeps named ImportSpecs as bracketed sections of one text file in a
 * folder. The tests cover saving, reloading through a second instance on the same folder, lookup
 * that ignores case, replacement in place, removal, and refusal of names and values that the file
 * cannot hold. The file's lines are read directly with textfile::readLines to check the keys a
 * user sees.
 */
#include <gtest/gtest.h>

#include "../importers/ImportTestSupport.h"
#include "TestFiles.h"
#include "core/importing/ImportSpecFile.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using importers::Encoding;
using importers::ImportFormat;

// Sets non-default text options so that the round trip proves each one is written and read back.
// The second assignment's column contains " = ", so only the first '=' after the key can separate
// the field from the column.
ImportSpec textSpec() {
  ImportSpec spec;
  spec.name = u"Kunden aus der Buchhaltung"_s;
  spec.format = ImportFormat::DelimitedText;
  // The empty QChar quote is written as an empty value, "Textbegrenzer=".
  spec.text = {u'\t', QChar(), Encoding::Windows1252, false, 2};
  spec.firstRowHasNames = false;
  spec.assignments = {{u"Name"_s, u"Spalte 1"_s}, {u"EMail Adresse"_s, u"Spalte = 3"_s}};
  spec.mode = ImportMode::UpdateByName;
  return spec;
}

TEST(ImportSpecFile, EverySettingRoundTrips) {
  test::TempFolder folder;
  ImportSpecFile file(folder.dir());
  ImportSpec html;
  html.name = u"Webseite"_s;
  html.format = ImportFormat::Html;
  html.htmlTable = 2;
  ImportSpec other;
  other.name = u"Alte Gruppe"_s;
  other.format = ImportFormat::Group;
  ImportSpec sheet;
  // The brackets are removed because a name containing them is refused, as the last test shows.
  sheet.name = u"Tabelle [2024]"_s.remove(u'[').remove(u']');
  sheet.format = ImportFormat::Xlsx;
  sheet.sheet = 3;
  sheet.fixedWidthBoundaries = {10, 25};
  sheet.xmlRecordElement = u"ns:Kontakt"_s;
  sheet.text.encoding = Encoding::Utf16Be;
  sheet.text.delimiter = u'|';
  sheet.text.quote = u'\'';
  const QList<ImportSpec> specs = {textSpec(), html, other, sheet};
  for (const ImportSpec& spec : specs) file.save(spec);

  // A fresh instance reads from disk, and names keep the order in which they were saved.
  const ImportSpecFile reread(folder.dir());
  EXPECT_EQ(reread.names(),
            (QStringList{u"Kunden aus der Buchhaltung"_s, u"Webseite"_s, u"Alte Gruppe"_s, u"Tabelle 2024"_s}));
  for (const ImportSpec& spec : specs) {
    ASSERT_EQ(reread.load(spec.name), spec) << spec.name.toStdString();
  }
  // Lookup ignores case but returns the stored spelling; an unknown name gives nullopt rather than
  // throwing.
  EXPECT_EQ(reread.load(u"WEBSEITE"_s)->name, u"Webseite"_s);
  EXPECT_EQ(reread.load(u"Fehlt"_s), std::nullopt);
  // What a user reads in the file.
  const QStringList lines = textfile::readLines(file.path());
  for (const QString& line : {u"[Kunden aus der Buchhaltung]"_s, u"Format=Text"_s, u"Trennzeichen=Tab"_s,
                              u"Textbegrenzer="_s, u"Zeichensatz=Windows-1252"_s, u"Modus=Aktualisieren"_s,
                              u"Zuordnung2=EMail Adresse=Spalte = 3"_s, u"Format=Gruppe"_s}) {
    EXPECT_TRUE(lines.contains(line)) << line.toStdString();
  }
}

// Saving a name that matches ignoring case replaces the old section at its place and takes the new
// spelling. Stale keys of the old section such as Zuordnung2 do not survive, and remove returns
// true once, then false.
TEST(ImportSpecFile, SaveReplacesInPlaceAndRemoveDropsOne) {
  test::TempFolder folder;
  ImportSpecFile file(folder.dir());
  ImportSpec a = textSpec();
  ImportSpec b;
  b.name = u"vCards"_s;
  b.format = ImportFormat::VCard;
  file.save(a);
  file.save(b);
  a.name = u"KUNDEN AUS DER BUCHHALTUNG"_s;
  a.assignments = {{u"Name"_s, u"Spalte 2"_s}};
  file.save(a);
  EXPECT_EQ(file.names(), (QStringList{u"KUNDEN AUS DER BUCHHALTUNG"_s, u"vCards"_s}));
  EXPECT_EQ(file.load(a.name)->assignments, a.assignments);
  // No key of the old one is left behind (Zuordnung2).
  EXPECT_EQ(textfile::readLines(file.path()).filter(u"Zuordnung"_s).size(), 1);

  EXPECT_TRUE(file.remove(u"kunden aus der buchhaltung"_s));
  EXPECT_FALSE(file.remove(u"kunden aus der buchhaltung"_s));
  EXPECT_EQ(file.names(), QStringList{u"vCards"_s});
  EXPECT_EQ(file.load(u"vCards"_s), b);
}

TEST(ImportSpecFile, RefusesNamesAndValuesItCannotKeep) {
  test::TempFolder folder;
  ImportSpecFile file(folder.dir());
  // Refused names are the empty one, a blank one, a name with either bracket or a line break, and
  // a name with a leading space.
  for (const QString& name : {u""_s, u" "_s, u"a]b"_s, u"[a"_s, u"zwei\nZeilen"_s, u" vorn"_s}) {
    ImportSpec spec;
    spec.name = name;
    EXPECT_THROW(file.save(spec), ValueError) << name.toStdString();
  }
  EXPECT_TRUE(file.names().isEmpty());

  // Each bad value makes load throw with one message that names the spec, the file and the whole
  // offending line.
  for (const QString& line : {u"Format=Lotus"_s, u"Trennzeichen=;;"_s, u"Zeichensatz=EBCDIC"_s, u"Tabellenblatt=zwei"_s,
                              u"Spaltengrenzen=10,x"_s, u"Modus=Ersetzen"_s}) {
    textfile::writeLines(file.path(), {u"[Kaputt]"_s, line});
    EXPECT_EQ(importers::test::errorText([&] { file.load(u"Kaputt"_s); }),
              u"Die Importspezifikation \"Kaputt\" in der Datei \"%1\" hat einen ungültigen Wert %2."_s.arg(file.path(),
                                                                                                            line));
  }
}

}  // namespace
}  // namespace kalmora::importing
