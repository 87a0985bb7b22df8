// The send command around its run, without a network: the log, the locking, the recipient
// order, the cancel button and the errors that end a run before it connects.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "DispatchFixture.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

class SendCommandTest : public ::testing::Test {
 protected:
  test::DispatchSetup s;
  QString logPath() const { return s.folder.path(u"Kalmora.log"_s); }
  void expectUnlocked() {
    EXPECT_TRUE(s.window.sendCommandsEnabled);
    EXPECT_FALSE(s.window.bodyEditorReading);
    EXPECT_FALSE(s.status.visible);
    EXPECT_FALSE(s.table.controlsDisabled());
  }
};

// No subject, answered No: the log gets its start and end line and nothing between.
TEST_F(SendCommandTest, EmptySubjectAnsweredNoLeavesAnEmptyBlock) {
  s.openGroup(test::customers(3));
  s.window.message.subject.clear();
  Dispatcher& d = s.make();
  d.send();
  d.send();
  EXPECT_EQ(s.logLines(),
            QStringList({u""_s, u"Versandstart: 12.12.2026 18:05:36"_s, u"Versandende: 12.12.2026 18:05:36"_s, u""_s,
                         u"Versandstart: 12.12.2026 18:05:36"_s, u"Versandende: 12.12.2026 18:05:36"_s, u""_s}));
  EXPECT_EQ(s.prompter.shown.count(u"confirm: Ihre Nachricht hat keinen Betreff! Trotzdem senden?"_s), 2);
  EXPECT_EQ(d.lastOutcome, RunOutcome::NotRun);
  expectUnlocked();
  EXPECT_TRUE(s.window.recipientsPageShown);
  EXPECT_EQ(s.window.sortedBy, u"LfdNr"_s);
  EXPECT_TRUE(s.window.lastLfdNrEnabled);
}

TEST_F(SendCommandTest, WithLoggingOffNoFileIsTouched) {
  s.openGroup(test::customers(1));
  s.settings.setFlag(Key::WriteSendLog, false);
  s.settings.setText(Key::SendLogFolder, s.folder.path(u"gibt-es-nicht"_s));
  s.window.message.subject.clear();
  s.make().send();
  EXPECT_FALSE(QFile::exists(logPath()));
  EXPECT_EQ(s.prompter.shown, QStringList{u"confirm: Ihre Nachricht hat keinen Betreff! Trotzdem senden?"_s});
}

// A deleted log folder brings up the folder picker first; a chosen folder becomes the setting.
TEST_F(SendCommandTest, MissingLogFolderIsChosenFirst) {
  s.openGroup(test::customers(1));
  s.window.message.subject.clear();
  const QString chosen = s.folder.path(u"neu"_s);
  QDir().mkpath(chosen);
  s.settings.setText(Key::SendLogFolder, s.folder.path(u"geloescht"_s));
  s.prompter.folderChoice = chosen;
  s.make().send();
  EXPECT_EQ(s.prompter.shown.front(), u"chooseFolder: "_s + s.folder.dir() + u"/"_s);
  EXPECT_EQ(s.settings.text(Key::SendLogFolder), chosen);
  EXPECT_TRUE(QFile::exists(chosen + u"/Kalmora.log"_s));
}

// Neither a chosen folder nor a file that can be made: the error, no run, commands enabled.
TEST_F(SendCommandTest, LogThatCannotBeMadeEndsTheCommandBeforeAnyRun) {
  s.openGroup(test::customers(1));
  for (const QString& folder : {s.folder.path(u"geloescht"_s), QString()}) {
    s.prompter.shown.clear();
    s.settings.setText(Key::SendLogFolder, folder);
    s.make().send();
    EXPECT_EQ(s.prompter.shown,
              QStringList({u"chooseFolder: "_s + s.folder.dir() + u"/"_s,
                           u"error: Das Log-File konnte nicht erstellt werden! Überprüfen Sie die Pfadangabe auf "
                           "Gültigkeit. Verarbeitung wird abgebrochen."_s}));
    EXPECT_FALSE(QFile::exists(logPath()));
    expectUnlocked();
  }
}

// A number field that holds no whole number ends the run where it is read, after the clean-up;
// the log says why.
TEST_F(SendCommandTest, PortThatIsNoNumberEndsTheRunAfterTheCleanUp) {
  s.openGroup(test::customers(2));
  Dispatcher& d = s.make();
  for (const QString& port : {u""_s, u"2x5"_s}) {
    s.settings.setText(Key::SmtpPort, port);
    try {
      d.send();
      ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.message(), u"Das Feld \"Port\" enthält keine ganze Zahl: \"%1\"."_s.arg(port));
    }
    const QStringList log = s.logLines();
    EXPECT_EQ(log.mid(log.size() - 5),
              QStringList({u"Versandart: SMTP"_s, u"Mail-Gesamtzahl: 2"_s,
                           u"Versand abgebrochen: Das Feld \"Port\" enthält keine ganze Zahl: \"%1\"."_s.arg(port),
                           u"Versandende: 12.12.2026 18:05:36"_s, u""_s}));
    expectUnlocked();
  }
}

// Numbers the run reads late (the pause after the 2nd mail, the POP3 wait) are checked before
// anything is dialled, fetched or sent, with the error their point of use gives.
TEST_F(SendCommandTest, NumbersTheRunNeedsAreCheckedBeforeItStarts) {
  const struct {
    Key key;
    QString value;
    QString caption;
    std::function<void(Settings&)> setUp;
  } cases[] = {
      {Key::PauseSeconds, u"90s"_s, u"für … Sekunde(n)"_s, [](Settings& s) { s.setText(Key::PauseEvery, u"2"_s); }},
      {Key::PauseEvery, u"jede"_s, u"Pause nach je … Mails"_s, [](Settings&) {}},
      {Key::PopPauseSeconds, u""_s, u"SMTP-Versand startet nach … Sekunde(n)"_s,
       [](Settings& s) {
         s.setFlag(Key::PopBeforeSmtp, true);
         s.setText(Key::PopPort, u"110"_s);
       }},
      {Key::ProxyPortSmtp, u"x"_s, u"SMTP Port des Proxies"_s,
       [](Settings& s) {
         s.setFlag(Key::UseProxy, true);
         s.setText(Key::ProxyPortPop, u"110"_s);
       }},
  };
  for (const auto& c : cases) {
    test::DispatchSetup setup;
    setup.openGroup(test::customers(3));
    setup.settings.setFlag(Key::DialBeforeSending, true);
    c.setUp(setup.settings);
    setup.settings.setText(c.key, c.value);
    Dispatcher& d = setup.make();
    try {
      d.send();
      ADD_FAILURE() << "no error for " << c.caption.toStdString();
    } catch (const FormatError& e) {
      EXPECT_EQ(e.message(), u"Das Feld \"%1\" enthält keine ganze Zahl: \"%2\"."_s.arg(c.caption, c.value));
    }
    EXPECT_TRUE(setup.status.lines(u"upper: "_s).isEmpty()) << "nothing was dialled, fetched or sent";
    EXPECT_TRUE(setup.ras.dialled.isEmpty()) << c.caption.toStdString();
  }
}

// With no more records than the pause interval no pause comes, so its length is not needed: the
// run goes on to connect (to a port that nothing listens on).
TEST_F(SendCommandTest, PauseLengthIsNotNeededWithoutAPause) {
  s.openGroup(test::customers(2));
  s.settings.setText(Key::PauseEvery, u"2"_s);
  s.settings.setText(Key::PauseSeconds, u"x"_s);
  s.useClosedPort();
  try {
    s.make().send();
    ADD_FAILURE() << "connected to a closed port";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.winsockCode(), 10061);
  }
}

TEST_F(SendCommandTest, CancelButtonAsksFirst) {
  s.openGroup(test::customers(1));
  Dispatcher& d = s.make();
  s.status.show();
  s.prompter.answers = {Answer::No, Answer::Closed, Answer::Yes};
  d.requestCancel();
  d.requestCancel();
  EXPECT_FALSE(d.cancelRequested);
  EXPECT_TRUE(s.status.visible);
  d.requestCancel();
  EXPECT_TRUE(d.cancelRequested);
  EXPECT_FALSE(s.status.visible);
  EXPECT_EQ(s.prompter.shown.count(u"confirm: Wirklich abbrechen?"_s), 3);
}

TEST_F(SendCommandTest, LastLfdNrShowsTheRunStateAndIsResetByTheNextCommand) {
  s.openGroup(test::customers(1));
  s.window.message.subject.clear();
  Dispatcher& d = s.make();
  d.lastSentLfdNr = 17;
  d.showLastSentLfdNr();
  d.send();
  d.showLastSentLfdNr();
  EXPECT_EQ(s.prompter.shown.first(), u"information: Letzte gesendete LfdNr war: 17"_s);
  EXPECT_EQ(s.prompter.shown.last(), u"information: Letzte gesendete LfdNr war: 0"_s);
}

// With neither dispatch method chosen nothing runs, and the command still cleans up.
TEST_F(SendCommandTest, NoDispatchMethodRunsNothing) {
  s.openGroup(test::customers(1));
  s.settings.setFlag(Key::UseSmtp, false);
  s.settings.setFlag(Key::UseMapi, false);
  Dispatcher& d = s.make();
  d.send();
  EXPECT_EQ(d.lastOutcome, RunOutcome::NotRun);
  EXPECT_TRUE(s.prompter.shown.isEmpty());
  expectUnlocked();
}

}  // namespace
}  // namespace kalmora
