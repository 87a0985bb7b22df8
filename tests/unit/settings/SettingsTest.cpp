/*
 * Exercises Settings over an INI file written with CR LF line ends and one byte per character:
 * defaults when the file is absent, typed access by Key through text, flag and number, scrambled
 * passwords, and the length limit on passwords. It also covers saving that keeps foreign content,
 * saves of the window keys alone, and the changed signal. Each fixture test works on one Settings
 * object and rewrites one file path through loadLines.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // Loads settings from a file with the given lines (CR LF, Windows-1252).
  QStringList loadLines(std::initializer_list<const char*> lines) {
    QByteArray bytes;
    for (const char* line : lines) bytes += QByteArray(line) + "\r\n";
    test::writeFile(path, bytes);
    // load returns one message for each refused value; an empty list means every value was
    // accepted, which the length-limit test relies on.
    return settings.load(path);
  }

  test::TempFolder folder;
  QString path = folder.path(u"Kalmora.ini"_s);
  Settings settings;
};

// Loading a missing path returns no messages and leaves every key at its default; the last check
// makes sure load does not create the file.
TEST_F(SettingsTest, AFreshInstallationReadsTheDefaults) {
  EXPECT_TRUE(settings.load(path).isEmpty());
  EXPECT_TRUE(settings.flag(Key::UseSmtp));
  EXPECT_FALSE(settings.flag(Key::UseMapi));
  EXPECT_EQ(settings.text(Key::SmtpPort), u"25"_s);
  EXPECT_EQ(settings.text(Key::Charset), u"ISO-8859-1"_s);
  EXPECT_EQ(settings.text(Key::PauseEvery), u"500"_s);
  EXPECT_EQ(settings.text(Key::PauseSeconds), u"90"_s);
  EXPECT_EQ(settings.text(Key::PopPauseSeconds), u"30"_s);
  EXPECT_TRUE(settings.flag(Key::DialBeforeSending));
  EXPECT_TRUE(settings.flag(Key::HangUpAfterSending));
  EXPECT_TRUE(settings.flag(Key::AppendFooter));
  EXPECT_FALSE(settings.flag(Key::WriteSendLog));
  EXPECT_EQ(settings.number(Key::WindowState), 0);
  EXPECT_TRUE(settings.flag(Key::GridThreeD));
  EXPECT_EQ(settings.number(Key::GridLayout), 4);
  EXPECT_EQ(settings.reportLevelText(), u"0"_s);
  EXPECT_FALSE(QFile::exists(path)) << "loading must not create the file";
}

TEST_F(SettingsTest, TheDispatchChoiceBehavesAsTwoRadioButtons) {
  struct Case {
    const char* mapi;
    const char* smtp;
    bool mapiChosen;
    bool smtpChosen;
  };
  // Mapi and SMTP are applied in file order, and a 1 in either clears the other. With both at 1
  // the later SMTP line wins, and with both at 0 neither is chosen.
  const Case cases[] = {
      {"Mapi=1", "SMTP=1", false, true},  // set last, SMTP wins
      {"Mapi=1", "SMTP=0", true, false},
      {"Mapi=0", "SMTP=0", false, false},
      {"Mapi=0", "SMTP=1", false, true},
  };
  for (const Case& c : cases) {
    loadLines({"[Versand]", c.mapi, c.smtp});
    EXPECT_EQ(settings.flag(Key::UseMapi), c.mapiChosen) << c.mapi << ' ' << c.smtp;
    EXPECT_EQ(settings.flag(Key::UseSmtp), c.smtpChosen) << c.mapi << ' ' << c.smtp;
  }
  // setFlag keeps the same exclusion: choosing MAPI clears SMTP.
  settings.setFlag(Key::UseMapi, true);
  EXPECT_FALSE(settings.flag(Key::UseSmtp));
}

TEST_F(SettingsTest, ChoicesKeepTheirPositionOrChooseNothing) {
  struct Case {
    const char* line;
    int position;
    QString reportLevel;
  };
  // Positions 0 to 5 are kept, and reportLevelText maps 0 to "0", 4 to "8" and 5 to "16". The
  // values 6 and -3 are out of range and read as -1 with empty text, while a non-number falls back
  // to the default 0.
  const Case cases[] = {
      {"ReportLevel=0", 0, u"0"_s},     {"ReportLevel=4", 4, u"8"_s},      {"ReportLevel=5", 5, u"16"_s},
      {"ReportLevel=6", -1, QString()}, {"ReportLevel=-3", -1, QString()}, {"ReportLevel=acht", 0, u"0"_s},
  };
  for (const Case& c : cases) {
    loadLines({"[Versand]", c.line});
    EXPECT_EQ(settings.number(Key::ReportLevel), c.position) << c.line;
    EXPECT_EQ(settings.reportLevelText(), c.reportLevel) << c.line;
  }
  // Each key has its own range: 2 is kept for AuthTyp and MapiMethode but is out of range for
  // Encoding, which then reads -1.
  loadLines({"[Versand]", "AuthTyp=2", "Encoding=2", "MapiMethode=2"});
  EXPECT_EQ(settings.number(Key::SmtpAuthType), 2);
  EXPECT_EQ(settings.number(Key::Encoding), -1);
  EXPECT_EQ(settings.number(Key::MapiMethod), 2);
}

// Service is a position into the list given to setDialUpEntries. With no entries it reads -1, a
// fresh two-entry list reads 0 until a reload brings the stored 1, and 2 lies past the end of that
// list.
TEST_F(SettingsTest, TheServicePositionChoosesAmongTheDialUpEntries) {
  loadLines({"[Versand]", "Service=1"});
  EXPECT_EQ(settings.number(Key::DialUpEntry), -1) << "no entries on this system";
  settings.setDialUpEntries({u"T-Online"_s, u"Arcor"_s});
  EXPECT_EQ(settings.number(Key::DialUpEntry), 0) << "a filled list starts with its first entry";
  settings.load(path);
  EXPECT_EQ(settings.number(Key::DialUpEntry), 1);
  loadLines({"[Versand]", "Service=2"});
  EXPECT_EQ(settings.number(Key::DialUpEntry), -1);
}

// Layout=sechs keeps the default 4 and 3D=ja reads as the default true, while Fenster=2 is a valid
// number and is kept.
TEST_F(SettingsTest, NumbersThatAreNoNumbersReadAsTheDefault) {
  loadLines({"[Main]", "Layout=sechs", "Fenster=2", "3D=ja"});
  EXPECT_EQ(settings.number(Key::GridLayout), 4);
  EXPECT_EQ(settings.number(Key::WindowState), 2);
  EXPECT_TRUE(settings.flag(Key::GridThreeD));
}

// Typ holds the POP password and ProxyIP the SMTP password, both stored with every character but
// the first XORed with 5: '3' 0x33 ^ 5 = 0x36 '6', and '`' 0x60 ^ 5 = 0x65 'e'.
TEST_F(SettingsTest, PasswordsAreStoredScrambledAndReadInClear) {
  loadLines({"[Versand]", "Typ=agf", "ProxyIP=s3\x60"});  // 'e' ^ 5 = '`'
  EXPECT_EQ(settings.text(Key::PopPassword), u"abc"_s);
  EXPECT_EQ(settings.text(Key::SmtpPassword), u"s6e"_s);
  // Ö 0xD6 ^ 5 = 0xD3 and § 0xA7 ^ 5 = 0xA2, so a reread must still decode these bytes one per
  // character and not as UTF-8. The trailing '%' 0x25 ^ 5 becomes a blank that must survive save
  // and load.
  settings.setText(Key::PopPassword, u"aÖ§"_s);       // scrambles to bytes that also form UTF-8
  settings.setText(Key::SmtpPassword, u"geheim%"_s);  // scrambles to a trailing blank
  settings.save(path);
  EXPECT_TRUE(test::readFile(path).contains("\r\nTyp=a\xD3\xA2\r\n"));
  // A fresh object proves the values come back from the file and not from memory.
  Settings reread;
  reread.load(path);
  EXPECT_EQ(reread.text(Key::SmtpPassword), u"geheim%"_s);
  EXPECT_EQ(reread.text(Key::PopPassword), u"aÖ§"_s);
}

// The limit is 254 characters. setText throws ValueError at 255 and keeps the old value. During
// load, an over-long value yields one message naming the limit, that key stays empty, and the keys
// after it still load.
TEST_F(SettingsTest, PasswordsLongerThan254CharactersAreRefused) {
  settings.setText(Key::PopPassword, QString(254, u'p'));
  EXPECT_THROW(settings.setText(Key::PopPassword, QString(255, u'p')), ValueError);
  EXPECT_EQ(settings.text(Key::PopPassword), QString(254, u'p'));

  const QByteArray tooLong = "ProxyIP=" + QByteArray(255, 'u');
  const QStringList refused = loadLines({"[Versand]", tooLong.constData(), "Server=mail.example.de"});
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused.front().contains(u"254"_s)) << refused.front().toStdString();
  EXPECT_EQ(settings.text(Key::SmtpPassword), QString());
  EXPECT_EQ(settings.text(Key::SmtpServer), u"mail.example.de"_s);
}

TEST_F(SettingsTest, SavingAFreshFileWritesEveryKeyInItsOrder) {
  settings.setText(Key::SenderName, u"Jörg"_s);
  settings.save(path);
  const QByteArray expected =
      "[User]\r\nName=J\xF6rg\r\nMail=\r\nReply=\r\n"
      "[Versand]\r\nServer=\r\nUserID=\r\nPort=25\r\nService=-1\r\nCharSet=ISO-8859-1\r\nEncoding=0\r\n"
      "AutoConnect=1\r\nDisConnect=1\r\nMapi=0\r\nSMTP=1\r\nMapiMethode=0\r\nUseHTML=0\r\nHTMLPreview=0\r\n"
      "Intervall=500\r\nPause=90\r\nPBR=0\r\nPopServer=\r\nPopUser=\r\nTyp=\r\nPopPort=\r\nPopPause=30\r\n"
      "ProxyUse=0\r\nProxy=\r\nProxyPortSmtp=\r\nProxyPortPop=\r\nAuth=0\r\nProxyIP=\r\nUserName=\r\n"
      "AuthTyp=0\r\nReportLevel=0\r\nSmtpTLS=0\r\nPopTLS=0\r\nSmtpTLSTrust=\r\nPopTLSTrust=\r\n"
      "[Programm]\r\nStartNachricht=\r\nStartGruppe=\r\nKalmora=1\r\nLogfile=0\r\nLogfileDir=\r\n";
  EXPECT_EQ(test::readFile(path), expected);
}

// The expected file is a stored copy, so any change to comments, blank lines or foreign sections
// on resave shows up as a byte difference.
TEST_F(SettingsTest, SavingLeavesForeignSectionsCommentsAndBlankLinesAlone) {
  QFile::copy(test::testData(u"settings/foreign-sections.ini"_s), path);
  EXPECT_TRUE(settings.load(path).isEmpty());
  settings.save(path);
  EXPECT_EQ(test::readFile(path), test::readFile(test::testData(u"settings/foreign-sections.resaved.ini"_s)));
}

// saveWindowKeys appends a Main section with 3D, Layout and Fenster and leaves User as it was in
// the file, so the changed SenderName in memory is not written.
TEST_F(SettingsTest, WindowKeysAreWrittenOnTheirOwn) {
  loadLines({"[User]", "Name=A"});
  settings.setNumber(Key::GridLayout, 6);
  settings.setFlag(Key::GridThreeD, false);
  settings.setText(Key::SenderName, u"B"_s);  // not saved by the window keys
  settings.saveWindowKeys(path);
  EXPECT_EQ(test::readFile(path), QByteArray("[User]\r\nName=A\r\n[Main]\r\n3D=0\r\nLayout=6\r\nFenster=0\r\n"));
}

// The folder "fehlt" does not exist, so save throws a FileError whose message carries the full
// path.
TEST_F(SettingsTest, AFileThatCannotBeWrittenNamesItsPath) {
  const QString unwritable = folder.path(u"fehlt/Kalmora.ini"_s);
  try {
    settings.save(unwritable);
    FAIL() << "saving into a missing folder succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.message(), u"nach %1 kann nicht geschrieben werden"_s.arg(unwritable));
  }
}

// Setting an unchanged value emits nothing. Choosing MAPI emits for UseMapi first and then for
// UseSmtp, which it clears, giving three signals in all.
TEST_F(SettingsTest, ChangesAreAnnouncedOncePerKey) {
  QSignalSpy spy(&settings, &Settings::changed);
  settings.setText(Key::SmtpServer, u"smtp.example.de"_s);
  settings.setText(Key::SmtpServer, u"smtp.example.de"_s);
  settings.setFlag(Key::UseMapi, true);  // also clears SMTP
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(0).at(0).value<Key>(), Key::SmtpServer);
  EXPECT_EQ(spy.at(1).at(0).value<Key>(), Key::UseMapi);
  EXPECT_EQ(spy.at(2).at(0).value<Key>(), Key::UseSmtp);
}

}  // namespace
}  // namespace kalmora
