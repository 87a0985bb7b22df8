// The command-line front end as scripts see it: exact output, exit status, errors on stderr.
#include <gtest/gtest.h>

#include <QFile>

#include "CliRunner.h"
#include "TestFiles.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

using test::cli;
using test::CliRun;

// Without the command name, the addresses are not taken as validate input. With it, each argument
// gets one stdout line in argument order: "valid", or "invalid" followed by the fields the tool
// prints and a reason. The empty argument shows "-" in its second field. The exit code is 1 if any
// address is invalid, 0 if all are valid, and 2 with usage on stderr when none is given.
TEST(Cli, ValidatePrintsOneLinePerAddress) {
  const CliRun run = cli({u"max@-example.com"_s, u"user@example.com"_s, QString(), u"müller@example.com"_s});
  EXPECT_EQ(run.exitCode, 2) << "a missing command name is a usage error";

  const CliRun mixed =
      cli({u"validate"_s, u"max@-example.com"_s, u"user@example.com"_s, QString(), u"müller@example.com"_s});
  EXPECT_EQ(mixed.exitCode, 1);
  EXPECT_EQ(mixed.out,
            u"invalid 5 5 Unerlaubtes Zeichen enthalten!\nvalid\ninvalid 2 - Adresse zu kurz\n"
            "invalid 5 2 Unerlaubtes Zeichen enthalten!\n"_s);
  EXPECT_TRUE(mixed.err.isEmpty());

  const CliRun valid = cli({u"validate"_s, u"a@b.de"_s, u"user@example.com"_s});
  EXPECT_EQ(valid.exitCode, 0);
  EXPECT_EQ(valid.out, u"valid\nvalid\n"_s);

  const CliRun none = cli({u"validate"_s});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_TRUE(none.out.isEmpty());
  EXPECT_TRUE(none.err.startsWith(u"Aufruf: kalmora-cli validate"_s)) << none.err.toStdString();
}

TEST(Cli, ScrambleAndUnscrambleArePrintedOnOneLine) {
  // Each result ends in a newline, and unscramble turns the scrambled text back into the input. A
  // call with no argument is a usage error.
  EXPECT_EQ(cli({u"scramble"_s, u"abc"_s}).out, u"agf\n"_s);
  EXPECT_EQ(cli({u"unscramble"_s, u"agf"_s}).out, u"abc\n"_s);
  EXPECT_EQ(cli({u"scramble"_s, u"Mü€"_s}).out, u"Mù…\n"_s);
  EXPECT_EQ(cli({u"scramble"_s}).exitCode, 2);
}

// show prints every key as Section.Key=value in a fixed order, 45 lines for this file. The index
// checks pin that order, and values that are not numbers, such as abc, are printed as they stand.
TEST(Cli, SettingsShowListsEveryKeyAsTheProgramHoldsIt) {
  const CliRun run = cli({u"settings"_s, u"show"_s, test::testData(u"settings/foreign-sections.ini"_s)});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // SkipEmptyParts drops the empty piece after the final newline, so the count covers key lines
  // only.
  const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 45);
  EXPECT_EQ(lines.first(), u"User.Name=Jörg Müller"_s);
  for (const QString& line : {u"Versand.Port=587"_s, u"Versand.Mapi=0"_s, u"Versand.SMTP=1"_s, u"Versand.Typ=abc"_s,
                              u"Versand.ReportLevel=4"_s, u"Versand.AuthTyp=2"_s, u"Versand.Intervall=abc"_s,
                              u"Versand.Pause=90"_s, u"Programm.Kalmora=1"_s, u"Main.Fenster=1"_s, u"Main.3D=0"_s}) {
    EXPECT_TRUE(lines.contains(line)) << line.toStdString();
  }
  EXPECT_EQ(lines.last(), u"Main.Layout=2"_s);
  EXPECT_EQ(lines.indexOf(u"Versand.Server=smtp.example.de"_s), 3);
  EXPECT_EQ(lines.indexOf(u"Programm.StartNachricht="_s), 37);
  EXPECT_EQ(lines.indexOf(u"Versand.SmtpTLS=0"_s), 33);
  EXPECT_EQ(lines.indexOf(u"Versand.PopTLS=0"_s), 34);
  EXPECT_EQ(lines.indexOf(u"Versand.SmtpTLSTrust="_s), 35);
  EXPECT_EQ(lines.indexOf(u"Versand.PopTLSTrust="_s), 36);
}

// resave rewrites the file in place, prints nothing, and must match the expected file byte for
// byte. A path inside a folder that does not exist gives exit 2 and an error naming that path.
TEST(Cli, SettingsResaveChangesOnlyTheKeysItWrites) {
  test::TempFolder folder;
  const QString path = folder.path(u"Kalmora.ini"_s);
  QFile::copy(test::testData(u"settings/foreign-sections.ini"_s), path);
  const CliRun run = cli({u"settings"_s, u"resave"_s, path});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_EQ(test::readFile(path), test::readFile(test::testData(u"settings/foreign-sections.resaved.ini"_s)));

  const CliRun unwritable = cli({u"settings"_s, u"resave"_s, folder.path(u"fehlt/Kalmora.ini"_s)});
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_EQ(unwritable.err, u"nach %1 kann nicht geschrieben werden\n"_s.arg(folder.path(u"fehlt/Kalmora.ini"_s)));
}

// show prints one line per field in a fixed order, with one line for each attachment. copy writes
// the target .kbr and, beside it, a .kxr with the same base name; both must equal the source's
// files.
TEST(Cli, MessageShowAndCopy) {
  const QString source = test::testData(u"messages/Angebot.kbr"_s);
  const CliRun show = cli({u"message"_s, u"show"_s, source});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  EXPECT_EQ(show.out,
            u"Betreff: Angebot für [Name]\nAnhang: C:\\Daten\\Preisliste.pdf\nAnhang: C:\\Daten\\Anfahrt.doc\n"
            "Dringlichkeit: 0\nVertraulichkeit: 0\nHeader1: X-Kampagne\nHeader2: Herbst\nEmpfang: 0\n"_s);

  test::TempFolder folder;
  const QString target = folder.path(u"Kopie.kbr"_s);
  const CliRun copy = cli({u"message"_s, u"copy"_s, source, target});
  ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
  EXPECT_EQ(test::readFile(target), test::readFile(source));
  EXPECT_EQ(test::readFile(folder.path(u"Kopie.kxr"_s)), test::readFile(test::testData(u"messages/Angebot.kxr"_s)));
}

TEST(Cli, MessageErrorsGoToStandardErrorInGerman) {
  test::TempFolder folder;
  const CliRun missing = cli({u"message"_s, u"show"_s, folder.path(u"Fehlt.kbr"_s)});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(missing.out.isEmpty());
  EXPECT_EQ(missing.err, u"Vorgabe-Nachrichten-Datei wurde nicht gefunden!\n"_s);

  const QString broken = folder.path(u"Kaputt.kbr"_s);
  // The second line of this file is not a number, so show fails with exit 2 and names that
  // problem.
  test::writeFile(broken, "Betreff\r\nzwei\r\n");
  test::writeFile(folder.path(u"Kaputt.kxr"_s), "{}");
  const CliRun count = cli({u"message"_s, u"show"_s, broken});
  EXPECT_EQ(count.exitCode, 2);
  EXPECT_TRUE(count.err.contains(u"keine Zahl"_s)) << count.err.toStdString();

  // A target ending in .kxr is refused with a message about its next-to-last character, and no
  // file is created.
  const CliRun refused =
      cli({u"message"_s, u"copy"_s, test::testData(u"messages/Angebot.kbr"_s), folder.path(u"Angebot.kxr"_s)});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(refused.err.contains(u"vorletzte Zeichen"_s)) << refused.err.toStdString();
  EXPECT_FALSE(QFile::exists(folder.path(u"Angebot.kxr"_s)));
}

}  // namespace
}  // namespace kalmora
