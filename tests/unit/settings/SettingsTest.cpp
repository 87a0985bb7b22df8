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
    return settings.load(path);
  }

  test::TempFolder folder;
  QString path = folder.path(u"Kalmora.ini"_s);
  Settings settings;
};

TEST_F(SettingsTest, AFreshInstallationReadsTheDefaults) {
  EXPECT_TRUE(settings.load(path).isEmpty());
  EXPECT_TRUE(settings.flag(Key::SMTP));
  EXPECT_FALSE(settings.flag(Key::Mapi));
  EXPECT_EQ(settings.text(Key::Port), u"25"_s);
  EXPECT_EQ(settings.text(Key::CharSet), u"ISO-8859-1"_s);
  EXPECT_EQ(settings.text(Key::Intervall), u"500"_s);
  EXPECT_EQ(settings.text(Key::Pause), u"90"_s);
  EXPECT_EQ(settings.text(Key::PopPause), u"30"_s);
  EXPECT_TRUE(settings.flag(Key::AutoConnect));
  EXPECT_TRUE(settings.flag(Key::DisConnect));
  EXPECT_TRUE(settings.flag(Key::Kalmora));
  EXPECT_FALSE(settings.flag(Key::Logfile));
  EXPECT_EQ(settings.number(Key::Fenster), 0);
  EXPECT_TRUE(settings.flag(Key::ThreeD));
  EXPECT_EQ(settings.number(Key::Layout), 4);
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
  const Case cases[] = {
      {"Mapi=1", "SMTP=1", false, true},  // set last, SMTP wins
      {"Mapi=1", "SMTP=0", true, false},
      {"Mapi=0", "SMTP=0", false, false},
      {"Mapi=0", "SMTP=1", false, true},
  };
  for (const Case& c : cases) {
    loadLines({"[Versand]", c.mapi, c.smtp});
    EXPECT_EQ(settings.flag(Key::Mapi), c.mapiChosen) << c.mapi << ' ' << c.smtp;
    EXPECT_EQ(settings.flag(Key::SMTP), c.smtpChosen) << c.mapi << ' ' << c.smtp;
  }
  settings.setFlag(Key::Mapi, true);
  EXPECT_FALSE(settings.flag(Key::SMTP));
}

TEST_F(SettingsTest, ChoicesKeepTheirPositionOrChooseNothing) {
  struct Case {
    const char* line;
    int position;
    QString reportLevel;
  };
  const Case cases[] = {
      {"ReportLevel=0", 0, u"0"_s},     {"ReportLevel=4", 4, u"8"_s},      {"ReportLevel=5", 5, u"16"_s},
      {"ReportLevel=6", -1, QString()}, {"ReportLevel=-3", -1, QString()}, {"ReportLevel=acht", 0, u"0"_s},
  };
  for (const Case& c : cases) {
    loadLines({"[Versand]", c.line});
    EXPECT_EQ(settings.number(Key::ReportLevel), c.position) << c.line;
    EXPECT_EQ(settings.reportLevelText(), c.reportLevel) << c.line;
  }
  loadLines({"[Versand]", "AuthTyp=2", "Encoding=2", "MapiMethode=2"});
  EXPECT_EQ(settings.number(Key::AuthTyp), 2);
  EXPECT_EQ(settings.number(Key::Encoding), -1);
  EXPECT_EQ(settings.number(Key::MapiMethode), 2);
}

TEST_F(SettingsTest, TheServicePositionChoosesAmongTheDialUpEntries) {
  loadLines({"[Versand]", "Service=1"});
  EXPECT_EQ(settings.number(Key::Service), -1) << "no entries on this system";
  settings.setDialUpEntries({u"T-Online"_s, u"Arcor"_s});
  EXPECT_EQ(settings.number(Key::Service), 0) << "a filled list starts with its first entry";
  settings.load(path);
  EXPECT_EQ(settings.number(Key::Service), 1);
  loadLines({"[Versand]", "Service=2"});
  EXPECT_EQ(settings.number(Key::Service), -1);
}

TEST_F(SettingsTest, NumbersThatAreNoNumbersReadAsTheDefault) {
  loadLines({"[Main]", "Layout=sechs", "Fenster=2", "3D=ja"});
  EXPECT_EQ(settings.number(Key::Layout), 4);
  EXPECT_EQ(settings.number(Key::Fenster), 2);
  EXPECT_TRUE(settings.flag(Key::ThreeD));
}

TEST_F(SettingsTest, PasswordsAreStoredScrambledAndReadInClear) {
  loadLines({"[Versand]", "Typ=agf", "ProxyIP=s3\x60"});  // 'e' ^ 5 = '`'
  EXPECT_EQ(settings.text(Key::Typ), u"abc"_s);
  EXPECT_EQ(settings.text(Key::ProxyIP), u"s6e"_s);
  settings.setText(Key::Typ, u"aÖ§"_s);          // scrambles to bytes that also form UTF-8
  settings.setText(Key::ProxyIP, u"geheim%"_s);  // scrambles to a trailing blank
  settings.save(path);
  EXPECT_TRUE(test::readFile(path).contains("\r\nTyp=a\xD3\xA2\r\n"));
  Settings reread;
  reread.load(path);
  EXPECT_EQ(reread.text(Key::ProxyIP), u"geheim%"_s);
  EXPECT_EQ(reread.text(Key::Typ), u"aÖ§"_s);
}

TEST_F(SettingsTest, PasswordsLongerThan254CharactersAreRefused) {
  settings.setText(Key::Typ, QString(254, u'p'));
  EXPECT_THROW(settings.setText(Key::Typ, QString(255, u'p')), ValueError);
  EXPECT_EQ(settings.text(Key::Typ), QString(254, u'p'));

  const QByteArray tooLong = "ProxyIP=" + QByteArray(255, 'u');
  const QStringList refused = loadLines({"[Versand]", tooLong.constData(), "Server=mail.example.de"});
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused.front().contains(u"254"_s)) << refused.front().toStdString();
  EXPECT_EQ(settings.text(Key::ProxyIP), QString());
  EXPECT_EQ(settings.text(Key::Server), u"mail.example.de"_s);
}

TEST_F(SettingsTest, SavingAFreshFileWritesEveryKeyInItsOrder) {
  settings.setText(Key::Name, u"Jörg"_s);
  settings.save(path);
  const QByteArray expected =
      "[User]\r\nName=J\xF6rg\r\nMail=\r\nReply=\r\n"
      "[Versand]\r\nServer=\r\nUserID=\r\nPort=25\r\nService=-1\r\nCharSet=ISO-8859-1\r\nEncoding=0\r\n"
      "AutoConnect=1\r\nDisConnect=1\r\nMapi=0\r\nSMTP=1\r\nMapiMethode=0\r\nUseHTML=0\r\nHTMLPreview=0\r\n"
      "Intervall=500\r\nPause=90\r\nPBR=0\r\nPopServer=\r\nPopUser=\r\nTyp=\r\nPopPort=\r\nPopPause=30\r\n"
      "ProxyUse=0\r\nProxy=\r\nProxyPortSmtp=\r\nProxyPortPop=\r\nAuth=0\r\nProxyIP=\r\nUserName=\r\n"
      "AuthTyp=0\r\nReportLevel=0\r\nSmtpTLS=0\r\nPopTLS=0\r\n"
      "[Programm]\r\nStartNachricht=\r\nStartGruppe=\r\nKalmora=1\r\nLogfile=0\r\nLogfileDir=\r\n";
  EXPECT_EQ(test::readFile(path), expected);
}

TEST_F(SettingsTest, SavingLeavesForeignSectionsCommentsAndBlankLinesAlone) {
  QFile::copy(test::testData(u"settings/foreign-sections.ini"_s), path);
  EXPECT_TRUE(settings.load(path).isEmpty());
  settings.save(path);
  EXPECT_EQ(test::readFile(path), test::readFile(test::testData(u"settings/foreign-sections.resaved.ini"_s)));
}

TEST_F(SettingsTest, WindowKeysAreWrittenOnTheirOwn) {
  loadLines({"[User]", "Name=A"});
  settings.setNumber(Key::Layout, 6);
  settings.setFlag(Key::ThreeD, false);
  settings.setText(Key::Name, u"B"_s);  // not saved by the window keys
  settings.saveWindowKeys(path);
  EXPECT_EQ(test::readFile(path), QByteArray("[User]\r\nName=A\r\n[Main]\r\n3D=0\r\nLayout=6\r\nFenster=0\r\n"));
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenNamesItsPath) {
  const QString unwritable = folder.path(u"fehlt/Kalmora.ini"_s);
  try {
    settings.save(unwritable);
    FAIL() << "saving into a missing folder succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.message(), u"nach %1 kann nicht geschrieben werden"_s.arg(unwritable));
  }
}

TEST_F(SettingsTest, ChangesAreAnnouncedOncePerKey) {
  QSignalSpy spy(&settings, &Settings::changed);
  settings.setText(Key::Server, u"smtp.example.de"_s);
  settings.setText(Key::Server, u"smtp.example.de"_s);
  settings.setFlag(Key::Mapi, true);  // also clears SMTP
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(0).at(0).value<Key>(), Key::Server);
  EXPECT_EQ(spy.at(1).at(0).value<Key>(), Key::Mapi);
  EXPECT_EQ(spy.at(2).at(0).value<Key>(), Key::SMTP);
}

}  // namespace
}  // namespace kalmora
