// kalmora-cli group ...: the group commands as scripts see them.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "TestFiles.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// exitCode is -1 when the process timed out or did not exit normally.
struct GroupRun {
  int exitCode;
  QString out;
  QString err;
};

// Every call goes to the group subcommand of the binary whose path the KALMORA_CLI build
// definition supplies.
GroupRun cli(const QStringList& args) {
  QProcess process;
  process.start(QString::fromUtf8(KALMORA_CLI), QStringList{u"group"_s} + args);
  // After a 60 second timeout the process is killed and reaped, so it does not outlive the
  // QProcess.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return {-1, {}, u"timed out"_s};
  }
  // The exit code only means something after a normal exit, so a crash also gives -1.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(CliGroup, CreateAddListCheckDupsAndClear) {
  test::TempFolder folder;
  const QString file = folder.path(u"Kunden 2024.dat"_s);

  // The user fields Ort and ORT differ only in case, and one name is empty. The info output below
  // lists Ort once and Weblink, so the case duplicate and the empty name are dropped.
  const GroupRun created = cli({u"create"_s, folder.dir(), u"Kunden 2024"_s, u"Ort"_s, u"ORT"_s, u""_s, u"Weblink"_s});
  ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
  EXPECT_EQ(created.out, file + u'\n');
  const GroupRun again = cli({u"create"_s, folder.dir(), u"Kunden 2024"_s});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, u"Eine Datenbank dieses Namens existiert bereits! Vergeben Sie bitte einen anderen Namen.\n"_s);
  // A hyphen in a field name fails the whole create, and no file is left behind.
  const GroupRun badField = cli({u"create"_s, folder.dir(), u"Neu"_s, u"E-Mail"_s});
  EXPECT_EQ(badField.exitCode, 1);
  EXPECT_TRUE(badField.err.startsWith(u"Ein Feldnamen enthält ein unerlaubtes Zeichen!"_s));
  EXPECT_FALSE(QDir(folder.dir()).exists(u"Neu.dat"_s));

  const GroupRun info = cli({u"info"_s, file});
  EXPECT_EQ(info.out,
            u"Beschreibung: \nFeld: Selektiert\tBoolean\t-\nFeld: LfdNr\tAutoInc\t-\nFeld: Name\tString\t50\n"
            "Feld: EMail Adresse\tString\t60\nFeld: Ort\tString\t50\nFeld: Weblink\tString\t215\n"
            "Index: (primär)\tLfdNr\nIndex: ByName\tName\nIndex: Adresse\tEmail Adresse\nDatensätze: 0\n"_s);

  // The group is addressed here without the .dat ending, and the records still land in the file.
  const QString group = folder.path(u"Kunden 2024"_s);
  const QStringList records[] = {
      {u"Name=Zoe"_s, u"EMail Adresse=zoe@example.com"_s, u"Ort=Köln"_s},
      {u"name=Anna"_s, u"email adresse=anna@example.com"_s},
      {u"Name=Ben"_s, u"EMail Adresse=ZOE@example.com"_s},
  };
  int number = 0;
  for (const QStringList& record : records) {
    // The printed number is the new record's LfdNr, counting 1, 2, 3. The second record's
    // lower-case field names are accepted.
    const GroupRun added = cli(QStringList{u"add"_s, group} + record);
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, QString::number(++number) + u'\n');
  }
  const GroupRun refused = cli({u"add"_s, file, u"Name=Kaputt"_s, u"EMail Adresse=kaputt@"_s});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, u"Ungültige E-Mail-Adresse! Domain-Name fehlt!\n"_s);
  const GroupRun tooLong = cli({u"add"_s, file, u"Name="_s + QString(51, u'n'), u"EMail Adresse=n@example.com"_s});
  // A rejected address exits with 1, while a value longer than its field exits with 2.
  EXPECT_EQ(tooLong.exitCode, 2);
  EXPECT_EQ(tooLong.err, u"Der Wert im Feld \"Name\" ist 51 Zeichen lang; das Feld fasst höchstens 50 Zeichen.\n"_s);

  EXPECT_EQ(cli({u"list"_s, file}).out,
            u"Selektiert\tLfdNr\tName\tEMail Adresse\tOrt\tWeblink\nWahr\t1\tZoe\tzoe@example.com\tKöln\t\n"
            "Wahr\t2\tAnna\tanna@example.com\t\t\nWahr\t3\tBen\tZOE@example.com\t\t\n"_s);
  EXPECT_EQ(cli({u"list"_s, file, u"--sort"_s, u"Name"_s, u"--fields"_s, u"LfdNr,Name"_s}).out,
            u"LfdNr\tName\n2\tAnna\n3\tBen\n1\tZoe\n"_s);
  // LIKE matches the upper-case address too, so the comparison ignores case.
  EXPECT_EQ(cli({u"list"_s, file, u"--filter"_s, u"[EMail Adresse] LIKE 'zoe*'"_s, u"--fields"_s, u"Name"_s}).out,
            u"Name\nZoe\nBen\n"_s);
  const GroupRun badFilter = cli({u"list"_s, file, u"--filter"_s, u"Name = 'x' AND"_s});
  EXPECT_EQ(badFilter.exitCode, 2);
  // The filter is 14 characters long, so position 15 lies just past its end, where the missing
  // condition should be.
  EXPECT_EQ(badFilter.err, u"Fehler im Filter an Position 15: Hier fehlt eine Bedingung.\n"_s);

  // Addresses that differ only in case count as duplicates; each line gives LfdNr and address.
  EXPECT_EQ(cli({u"dups"_s, file}).out, u"1\tzoe@example.com\n3\tZOE@example.com\n"_s);
  EXPECT_EQ(cli({u"dups"_s, file, u"--email-field"_s, u"Name"_s}).out,
            u"Es wurden keine doppelten Adressen gefunden!\n"_s);

  const GroupRun clean = cli({u"check"_s, file});
  EXPECT_EQ(clean.exitCode, 0);
  EXPECT_TRUE(clean.out.isEmpty());
  const GroupRun byName = cli({u"check"_s, file, u"--email-field"_s, u"Name"_s, u"--filter"_s, u"LfdNr >= 2"_s});
  EXPECT_EQ(byName.exitCode, 1);
  // Only the filtered records 2 and 3 are checked, and each name fails as an address for lack of
  // an @.
  EXPECT_EQ(byName.out, u"2\tAnna\t1\tFehlendes @ Zeichen!\n3\tBen\t1\tFehlendes @ Zeichen!\n"_s);

  const GroupRun noYes = cli({u"clear"_s, file});
  // Without --yes the clear is refused with exit code 1.
  EXPECT_EQ(noYes.exitCode, 1);
  EXPECT_EQ(cli({u"clear"_s, group, u"--yes"_s}).out, u"3 Empfänger gelöscht\n"_s);
  EXPECT_TRUE(cli({u"info"_s, file}).out.endsWith(u"Datensätze: 0\n"_s));
  // A missing group file exits with 2.
  EXPECT_EQ(cli({u"info"_s, folder.path(u"Fehlt.dat"_s)}).exitCode, 2);
}

}  // namespace
}  // namespace kalmora
