// The SMTP run against servers that refuse, drop, stall or do not exist: every failure is
// caught where the run says, the log tells what happened, and the window is unlocked again.
#include <gtest/gtest.h>

#include "DispatchFixture.h"
#include "TestServers.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

const QString kGreeting = u"S: 220 fault.test ESMTP\nC: EHLO kalmora.test\nS: 250 fault.test\n"_s;

// The dialogue of one accepted mail to kunde<i>.
QString acceptedMail(int i) {
  return u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\nC: RCPT TO: <kunde%1@example.org>\n"
         "S: 250 OK\nC: DATA\nS: 354 go ahead\nDATA\nS: 250 OK\n"_s.arg(i);
}
const QString kQuit = u"C: QUIT\nS: 221 bye\n"_s;

class DispatchFaultTest : public ::testing::Test {
 protected:
  test::DispatchSetup s;

  Dispatcher& start(const QString& scenario, int recipients) {
    server = std::make_unique<test::FaultServer>(scenario);
    s.useServer(server->port());
    s.openGroup(test::customers(recipients));
    return s.make();
  }
  QStringList mailLines() const {
    QStringList result;
    for (const QString& line : s.logLines()) {
      if (line.contains(u"versende Mail an"_s)) result << line;
    }
    return result;
  }
  void expectUnlocked() {
    EXPECT_TRUE(s.window.sendCommandsEnabled);
    EXPECT_FALSE(s.window.bodyEditorReading);
    EXPECT_FALSE(s.status.visible);
    EXPECT_FALSE(s.table.controlsDisabled());
    EXPECT_TRUE(s.logLines().at(s.logLines().size() - 2).startsWith(u"Versandende: "_s));
  }
  std::unique_ptr<test::FaultServer> server;
};

TEST_F(DispatchFaultTest, RefusedRecipientFailsThatMailOnly) {
  Dispatcher& d = start(kGreeting + acceptedMail(1) +
                            u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\n"
                            "C: RCPT TO: <kunde2@example.org>\nS: 550 5.1.1 Unbekannt\nC: DATA\n"
                            "S: 554 5.5.1 Keine gueltigen Empfaenger\n"_s +
                            acceptedMail(3) + kQuit,
                        3);
  d.send();
  EXPECT_EQ(server->log().count(u"MISMATCH"_s), 0) << server->log().toStdString();
  const QString refusal =
      u"Die Mail-Adresse wurde vom Server als ungültig abgewiesen: kunde2@example.org:550 5.1.1 Unbekannt\r\n"_s;
  EXPECT_TRUE(s.logLines().contains(refusal.chopped(2)));
  EXPECT_TRUE(s.status.lines(u"lower: "_s).contains(refusal));
  EXPECT_EQ(mailLines(), QStringList({u"LfdNr: 1 versende Mail an: kunde1@example.org"_s,
                                      u"LfdNr: 3 versende Mail an: kunde3@example.org"_s}));
  EXPECT_EQ(s.prompter.shown,
            QStringList{u"information: Versand beendet. Es traten Fehler auf. Siehe evtl. LogFile."_s});
  EXPECT_EQ(d.lastOutcome, RunOutcome::SentWithErrors);
  EXPECT_EQ(d.lastSentLfdNr, 3);
  expectUnlocked();
}

TEST_F(DispatchFaultTest, MailRefusedAfterItsDataClosesTheWindowAndTheRunGoesOn) {
  Dispatcher& d = start(kGreeting + acceptedMail(1) +
                            u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\n"
                            "C: RCPT TO: <kunde2@example.org>\nS: 250 OK\nC: DATA\nS: 354 go ahead\nDATA\n"
                            "S: 554 5.7.1 Abgelehnt\n"_s +
                            kQuit,
                        2);
  d.send();
  EXPECT_EQ(server->log().count(u"MISMATCH"_s), 0) << server->log().toStdString();
  const QString text = u"Die Nachrichten konnten nicht zugestellt werden!"_s;
  EXPECT_TRUE(s.logLines().contains(text));
  EXPECT_EQ(s.prompter.shown,
            QStringList(
                {u"error: "_s + text, u"information: Versand beendet. Es traten Fehler auf. Siehe evtl. LogFile."_s}));
  EXPECT_EQ(mailLines(), QStringList{u"LfdNr: 1 versende Mail an: kunde1@example.org"_s});
  EXPECT_EQ(d.lastSentLfdNr, 1) << "a failed mail leaves the last successful recipient";
  expectUnlocked();
}

// The server drops the connection after taking the second mail's data, before its reply: that
// mail counts as failed and is not sent again; the run connects anew for the third.
TEST_F(DispatchFaultTest, DroppedConnectionIsMadeAgainOnceAndNoMailIsSentTwice) {
  Dispatcher& d = start(kGreeting + acceptedMail(1) +
                            u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\n"
                            "C: RCPT TO: <kunde2@example.org>\nS: 250 OK\nC: DATA\nS: 354 go ahead\nDATA\nCLOSE\n"
                            "ACCEPT\n"_s +
                            kGreeting + acceptedMail(3) + kQuit,
                        3);
  d.send();
  const QString serverLog = server->log();
  EXPECT_EQ(serverLog.count(u"MISMATCH"_s), 0) << serverLog.toStdString();
  EXPECT_EQ(serverLog.count(u"C: RCPT TO: <kunde2@example.org>"_s), 1);
  EXPECT_EQ(serverLog.count(u"EXTRA"_s), 0) << serverLog.toStdString();
  EXPECT_EQ(mailLines(), QStringList({u"LfdNr: 1 versende Mail an: kunde1@example.org"_s,
                                      u"LfdNr: 3 versende Mail an: kunde3@example.org"_s}));
  const QStringList log = s.logLines();
  EXPECT_EQ(log.count(u"Verbindung zum SMTP-Server neu aufgebaut."_s), 1);
  EXPECT_LT(log.indexOf(u"Verbindung zum SMTP-Server neu aufgebaut."_s),
            log.indexOf(u"LfdNr: 3 versende Mail an: kunde3@example.org"_s));
  EXPECT_EQ(d.lastOutcome, RunOutcome::SentWithErrors);
  expectUnlocked();
}

TEST_F(DispatchFaultTest, ServerClosingWith421IsReconnectedBeforeTheNextMail) {
  Dispatcher& d =
      start(kGreeting + acceptedMail(1) + u"C: RSET\nS: 421 4.3.2 Wartung, Verbindung wird beendet\nACCEPT\n"_s +
                kGreeting + acceptedMail(3) + kQuit,
            3);
  d.send();
  EXPECT_EQ(server->log().count(u"MISMATCH"_s), 0) << server->log().toStdString();
  EXPECT_EQ(mailLines(), QStringList({u"LfdNr: 1 versende Mail an: kunde1@example.org"_s,
                                      u"LfdNr: 3 versende Mail an: kunde3@example.org"_s}));
  EXPECT_EQ(s.logLines().count(u"Verbindung zum SMTP-Server neu aufgebaut."_s), 1);
  EXPECT_EQ(d.lastSentLfdNr, 3);
  expectUnlocked();
}

// When the new connection fails too, the run ends as it ends for a failed first connection.
TEST_F(DispatchFaultTest, FailedReconnectionEndsTheRun) {
  Dispatcher& d =
      start(kGreeting + acceptedMail(1) + u"C: RSET\nS: 421 4.3.2 Wartung\nACCEPT\nS: 554 Geschlossen\n"_s, 3);
  EXPECT_THROW(d.send(), ServerReplyError);
  EXPECT_EQ(mailLines(), QStringList{u"LfdNr: 1 versende Mail an: kunde1@example.org"_s});
  EXPECT_EQ(s.logLines().count(u"Verbindung zum SMTP-Server neu aufgebaut."_s), 0);
  EXPECT_EQ(d.lastOutcome, RunOutcome::NotRun);
  expectUnlocked();
}

TEST_F(DispatchFaultTest, ConnectionFailuresEndTheRunWithTheirMessage) {
  struct Case {
    QString host;
    int port;
    QString message;
  };
  const QString notFound =
      u"Der angegebene SMTP-Server wurde nicht gefunden, wahrscheinlich sind Sie nicht online oder der Server-Name "
      "ist falsch. Bitte überprüfen!"_s;
  const Case cases[] = {
      {u"127.0.0.1"_s, test::closedPort(), u"Es konnte keine Verbindung zum SMTP-Server hergestellt werden!"_s},
      {u"kein-server.invalid"_s, 25, notFound},
  };
  s.openGroup(test::customers(2));
  Dispatcher& d = s.make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host.toStdString());
    s.prompter.shown.clear();
    s.settings.setText(Key::SmtpServer, c.host);
    s.useServer(c.port);
    EXPECT_THROW(d.send(), ESockError);
    EXPECT_EQ(s.prompter.shown, QStringList{u"error: "_s + c.message});
    EXPECT_TRUE(s.logLines().contains(c.message));
    EXPECT_TRUE(mailLines().isEmpty());
    expectUnlocked();
  }
}

TEST_F(DispatchFaultTest, ServerThatNeverAnswersTimesOut) {
  Dispatcher& d = start(u"SLEEP 4\n"_s, 2);
  d.smtp.timeOut = 1000;
  d.smtp.reportLevel = 8;  // as a previous run leaves it: every step, and the time-out line
  EXPECT_THROW(d.send(), EAbortError);
  EXPECT_TRUE(s.logLines().contains(u"Operation timed out"_s));
  EXPECT_TRUE(mailLines().isEmpty());
  expectUnlocked();
}

}  // namespace
}  // namespace kalmora
