// kalmora-cli import: a file into a group as scripts see it.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestFiles.h"
#include "core/platform/Cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

using test::cli;
using test::CliRun;

// The example file lies relative to the directory given by the KALMORA_TOOLS build definition.
const QString kExample = QString::fromUtf8(KALMORA_TOOLS) + u"/../examples/Kunden.csv"_s;

// A group like the program folder's example group: Vorname and Firma as user fields.
QString exampleGroup(const test::TempFolder& folder) {
  const CliRun created = cli({u"group"_s, u"create"_s, folder.dir(), u"Beispiel"_s, u"Vorname"_s, u"Firma"_s});
  // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions returning
  // void.
  EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
  return folder.path(u"Beispiel.dat"_s);
}

QString list(const QString& group, const QString& fields) {
  return cli({u"group"_s, u"list"_s, group, u"--fields"_s, fields}).out;
}

TEST(CliImport, ExampleCustomersIntoAFreshGroup) {
  test::TempFolder folder;
  const QString group = exampleGroup(folder);
  const CliRun run = cli({u"import"_s, group, kExample});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, u"20 Datensätze importiert, dabei Fehler: 0\n"_s);
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  const QStringList lines = list(group, u"Selektiert,Name,Vorname,EMail Adresse,Firma"_s).split(u'\n');
  // 22 pieces: one header line, 20 records, and an empty piece after the final line end.
  ASSERT_EQ(lines.size(), 22);  // names, 20 records, the final line end
  // Windows-1252 and the quoted semicolon read as written; the hooks were paused: not selected.
  EXPECT_EQ(lines[1], u"\tMüller\tJürgen\tjuergen.mueller@example.com\tMüller & Söhne KG"_s);
  EXPECT_EQ(lines[20], u"\tPöhlmann\tGisela\tgisela.poehlmann@example.de\tPöhlmann & Partner; Steuerberater"_s);
}

TEST(CliImport, OptionsMapsAndUpdates) {
  test::TempFolder folder;
  const QString group = exampleGroup(folder);
  const QString file = folder.path(u"liste.txt"_s);
  // Windows-1252 bytes with CR LF endings and a pipe as delimiter, which is why the import names
  // both.
  test::writeFile(
      file, cp1252::encode(u"Nachname|Mail|Ort\r\nGroß|gross@example.com|Köln\r\nWeiß|weiss@example.com|Bonn\r\n"_s));
  const CliRun run =
      cli({u"import"_s, group, file, u"--delimiter"_s, u"|"_s, u"--encoding"_s, u"windows-1252"_s, u"--map"_s,
           u"Name=Nachname"_s, u"--map"_s, u"EMail Adresse=Mail"_s, u"--map"_s, u"Firma=Ort"_s});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(list(group, u"Name,EMail Adresse,Firma"_s),
            u"Name\tEMail Adresse\tFirma\nGroß\tgross@example.com\tKöln\nWeiß\tweiss@example.com\tBonn\n"_s);

  // The second file is plain UTF-8 bytes and has no mail column.
  test::writeFile(file, "Nachname|Ort\r\nWeiß|Berlin\r\nweiß|Ulm\r\n");
  const CliRun update = cli({u"import"_s, group, file, u"--delimiter"_s, u"|"_s, u"--encoding"_s, u"utf-8"_s,
                             u"--map"_s, u"Name=Nachname"_s, u"--map"_s, u"Firma=Ort"_s, u"--update-by-name"_s});
  EXPECT_EQ(update.exitCode, 0) << update.err.toStdString();
  EXPECT_EQ(list(group, u"Name,EMail Adresse,Firma"_s),
            u"Name\tEMail Adresse\tFirma\nGroß\tgross@example.com\tKöln\nWeiß\tweiss@example.com\tBerlin\n"
            "weiß\t\tUlm\n"_s);
}

TEST(CliImport, ExitStatusTellsHowFarItGot) {
  test::TempFolder folder;
  const QString group = exampleGroup(folder);
  const QString faulty = folder.path(u"fehler.csv"_s);
  const QString longName = QString(51, u'x');
  test::writeFile(faulty, (u"Name;EMail\n"_s + longName + u";a@example.com\nBerg;b@example.com\n"_s + longName +
                           u";c@example.com\nAdler;d@example.com\n"_s)
                              .toUtf8());
  const QString binary = folder.path(u"bild.png"_s);
  test::writeFile(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
  const QString question =
      u"Frage: Zeile %1: Der Wert \"%2\" ist zu lang für das Feld \"Name\" (höchstens 50 Zeichen).\n"
      "Import mit nächstem Datensatz fortsetzen? %3\n"_s;
  const struct {
    QStringList args;
    int exitCode;
    QString out;
    QString err;
  } cases[] = {
      {{faulty}, 1, {}, question.arg(u"2"_s, longName, u"Nein"_s)},
      {{faulty, u"--yes"_s},
       1,
       u"2 Datensätze importiert, dabei Fehler: 2\n"_s,
       question.arg(u"2"_s, longName, u"Ja"_s) + question.arg(u"4"_s, longName, u"Ja"_s)},
      {{folder.path(u"fehlt.csv"_s)}, 2, {}, {}},
      {{binary}, 2, {}, u"Fehler: Das Format der Datei \"bild.png\" ist unbekannt.\n"_s},
      {{faulty, u"--format"_s, u"lotus"_s}, 2, {}, u"Fehler: Das Format \"lotus\" ist unbekannt.\n"_s},
      {{faulty, u"--map"_s, u"Telefon=EMail"_s}, 2, {}, u"Fehler: Die Gruppe hat kein Feld \"Telefon\".\n"_s},
      {{group}, 2, {}, u"Fehler: Die Gruppe \"%1\" kann nicht in sich selbst importiert werden.\n"_s.arg(group)},
  };
  // SCOPED_TRACE tags every failure with the arguments of its case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const CliRun run = cli(QStringList{u"import"_s, group} + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_EQ(run.out, c.out);
    // An empty expected message means that only the Fehler prefix is checked.
    if (!c.err.isEmpty()) {
      EXPECT_EQ(run.err, c.err);
    } else {
      EXPECT_TRUE(run.err.startsWith(u"Fehler: "_s)) << run.err.toStdString();
    }
  }
  // Across all cases only the --yes run stored anything: the two rows with short names.
  EXPECT_EQ(list(group, u"Name"_s), u"Name\nBerg\nAdler\n"_s);

  // A missing file argument, --map without an equals sign, and sheet 0 are call errors, answered
  // with the usage text and exit code 2.
  for (const QStringList& args : {QStringList{group}, QStringList{group, faulty, u"--map"_s, u"Name"_s},
                                  QStringList{group, faulty, u"--sheet"_s, u"0"_s}}) {
    const CliRun run = cli(QStringList{u"import"_s} + args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(u"Aufruf: kalmora-cli import GRUPPE.dat DATEI"_s)) << run.err.toStdString();
  }
}

}  // namespace
}  // namespace kalmora
