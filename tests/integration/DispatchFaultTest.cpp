// The SMTP run against servers that refuse, drop, stall or do not exist: every failure is
// caught where the run says, the log tells what happened, and the window is unlocked again.
#include <gtest/gtest.h>

#include "DispatchFixture.h"
#include "TestServers.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Every scenario opens with this exchange. S: lines are what the fault server sends, and C: lines
// are what the client must send; any difference shows up as MISMATCH in the server log.
const QString kGreeting = u"S: 220 fault.test ESMTP\nC: EHLO kalmora.test\nS: 250 fault.test\n"_s;

// The dialogue of one mail to kunde<i> up to its data, everything accepted.
QString mailUpToItsData(int i) {
  // Each mail begins with RSET, and the bare DATA line marks where the server takes the message
  // data. Stopping here lets a scenario choose the reply that follows that data.
  return u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\nC: RCPT TO: <kunde%1@example.org>\n"
         "S: 250 OK\nC: DATA\nS: 354 go ahead\nDATA\n"_s.arg(i);
}

// The dialogue of one accepted mail to kunde<i>.
QString acceptedMail(int i) { return mailUpToItsData(i) + u"S: 250 OK\n"_s; }
// Closes a scenario after the last mail: the client must send QUIT once every recipient is done.
const QString kQuit = u"C: QUIT\nS: 221 bye\n"_s;

// start builds a scripted server, points the settings at its port, opens a group of the given size
// and makes the dispatcher. mailLines and expectUnlocked then read what that run left behind.
class DispatchFaultTest : public ::testing::Test {
 protected:
  test::DispatchSetup s;

  // Replaces any earlier server, so each call gets a fresh script and port.
  Dispatcher& start(const QString& scenario, int recipients) {
    server = std::make_unique<test::FaultServer>(scenario);
    s.useServer(server->port());
    s.openGroup(test::customers(recipients));
    return s.make();
  }
  // Collects only the lines of mails counted as sent; refusal lines for a recipient do not contain
  // this text.
  QStringList mailLines() const {
    QStringList result;
    for (const QString& line : s.logLines()) {
      if (line.contains(u"versende Mail an"_s)) result << line;
    }
    return result;
  }
  // The state a run must leave behind whether it returned or threw: not running, send commands on,
  // the body editor not read-only, the status window hidden, the table controls enabled, and the
  // end-of-run line just before the last log line.
  void expectUnlocked() {
    EXPECT_FALSE(s.dispatcher->running());
    EXPECT_TRUE(s.window.sendCommandsEnabled);
    EXPECT_FALSE(s.window.bodyEditorReading);
    EXPECT_FALSE(s.status.visible);
    EXPECT_FALSE(s.table.controlsDisabled());
    EXPECT_TRUE(s.logLines().at(s.logLines().size() - 2).startsWith(u"Versandende: "_s));
  }
  // Declared after s, so it is destroyed before s.
  std::unique_ptr<test::FaultServer> server;
};

// Recipient 2 gets 550 at RCPT. The client still sends DATA, receives 554 and goes on to recipient
// 3. The run then ends with errors and a last sent number of 3.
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
  // The log lines are read without their CRLF, while the status window keeps it, hence chopped(2).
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
  // A 554 after mail 2's data brings up the error message. The run still quits normally, ends with
  // errors and keeps 1 as the last sent number.
  Dispatcher& d = start(kGreeting + acceptedMail(1) + mailUpToItsData(2) + u"S: 554 5.7.1 Abgelehnt\n"_s + kQuit, 2);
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
  // CLOSE drops the connection after mail 2's data with no reply, and ACCEPT waits for the new
  // connection. A single RCPT for recipient 2 shows that mail is not retried, and no EXTRA shows
  // the client sent nothing beyond the script.
  Dispatcher& d = start(
      kGreeting + acceptedMail(1) + mailUpToItsData(2) + u"CLOSE\nACCEPT\n"_s + kGreeting + acceptedMail(3) + kQuit, 3);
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

// The mail that met the 421 was not taken: it goes out over the new connection.
TEST_F(DispatchFaultTest, ServerClosingWith421IsReconnectedAndTheMailSentAgain) {
  // The 421 comes at the RSET of mail 2, before that mail started, so after reconnecting mail 2 is
  // sent in full. That gives three sent lines and a last sent number of 3.
  Dispatcher& d =
      start(kGreeting + acceptedMail(1) + u"C: RSET\nS: 421 4.3.2 Wartung, Verbindung wird beendet\nACCEPT\n"_s +
                kGreeting + acceptedMail(2) + acceptedMail(3) + kQuit,
            3);
  d.send();
  EXPECT_EQ(server->log().count(u"MISMATCH"_s), 0) << server->log().toStdString();
  EXPECT_EQ(mailLines(), QStringList({u"LfdNr: 1 versende Mail an: kunde1@example.org"_s,
                                      u"LfdNr: 2 versende Mail an: kunde2@example.org"_s,
                                      u"LfdNr: 3 versende Mail an: kunde3@example.org"_s}));
  EXPECT_EQ(s.logLines().count(u"Verbindung zum SMTP-Server neu aufgebaut."_s), 1);
  EXPECT_EQ(d.lastSentLfdNr, 3);
  expectUnlocked();
}

// When the new connection fails too, the run ends as it ends for a failed first connection.
TEST_F(DispatchFaultTest, FailedReconnectionEndsTheRun) {
  // The new connection is greeted with 554, so reconnecting fails and ServerReplyError is thrown.
  // No reconnect line is logged, and the outcome is NotRun even though mail 1 went out.
  Dispatcher& d =
      start(kGreeting + acceptedMail(1) + u"C: RSET\nS: 421 4.3.2 Wartung\nACCEPT\nS: 554 Geschlossen\n"_s, 3);
  EXPECT_THROW(d.send(), ServerReplyError);
  EXPECT_EQ(mailLines(), QStringList{u"LfdNr: 1 versende Mail an: kunde1@example.org"_s});
  EXPECT_EQ(s.logLines().count(u"Verbindung zum SMTP-Server neu aufgebaut."_s), 0);
  EXPECT_EQ(d.lastOutcome, RunOutcome::NotRun);
  expectUnlocked();
}

// One dispatcher serves both cases. Each case clears the prompter and sets host and port before
// send. Both must throw ESockError, show their message once, log it and send no mail.
TEST_F(DispatchFaultTest, ConnectionFailuresEndTheRunWithTheirMessage) {
  struct Case {
    QString host;
    int port;
    QString message;
  };
  const QString notFound =
      u"Der angegebene SMTP-Server wurde nicht gefunden, wahrscheinlich sind Sie nicht online oder der Server-Name "
      "ist falsch. Bitte überprüfen!"_s;
  // The .invalid name never resolves, which gives the not-found message. A closed local port
  // refuses the connection instead.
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
  // The server stays silent for 4 while the time-out is 1000, so the wait for the greeting aborts
  // with EAbortError. The SilenceAfterData case shows the unit: 1000 is reported as 1 second.
  Dispatcher& d = start(u"SLEEP 4\n"_s, 2);
  d.smtp.timeOut = 1000;
  d.smtp.reportLevel = 8;  // as a previous run leaves it: every step, and the time-out line
  EXPECT_THROW(d.send(), EAbortError);
  EXPECT_TRUE(s.logLines().contains(u"Operation timed out"_s));
  EXPECT_TRUE(mailLines().isEmpty());
  expectUnlocked();
}

// The pipelined dialogue of one accepted mail to kunde<i>.
QString acceptedPipelined(int i) {
  // With pipelining the client sends RSET, MAIL, RCPT and DATA together, then reads their four
  // replies in that order.
  return u"C: RSET\nC: MAIL FROM: <anna@example.org>\nC: RCPT TO: <kunde%1@example.org>\nC: DATA\n"
         "S: 250 OK\nS: 250 OK\nS: 250 OK\nS: 354 go ahead\nDATA\nS: 250 OK\n"_s.arg(i);
}
// The second EHLO reply line advertises PIPELINING, which switches the client to the batched
// dialogue.
const QString kPipeliningGreeting =
    u"S: 220 fault.test ESMTP\nC: EHLO kalmora.test\nS: 250-fault.test\nS: 250 PIPELINING\n"_s;

// A fault at the second of four mails. Every recipient must end sent, refused or failed, with its
// line in the send log; a mail the server cannot have taken goes out again over a new connection.
struct FaultCase {
  // Gives the case its printed name and its test name.
  const char* name;
  QString scenario;
  QStringList outcomes;  // the log line of each recipient, in order
  QString extraLine;     // a further line the log must hold
};

// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The log line of a mail counted as sent, where the running number and the kunde number are both
// i.
QString sent(int i) { return u"LfdNr: %1 versende Mail an: kunde%1@example.org"_s.arg(i); }

std::vector<FaultCase> faultCases() {
  // 600 continuation lines go past the 512-line limit that the client's message names, so for the
  // client this reply never ends.
  const QString endless = u"S: 250-Zeile\n"_s.repeated(600);
  // A drop after mail 2's reply, or a 421 before its data, leaves mail 2 sent, resent over the new
  // connection where needed. 550 or 452 at RCPT, and a 421 after data, log it as refused. A reply
  // without a code, an endless reply or silence after data log it as maybe delivered, and the
  // 4096-character reply is cut to 80 characters in the log.
  return {
      {"DropAfterItsReply",
       kGreeting + acceptedMail(1) + acceptedMail(2) + u"CLOSE\nACCEPT\n"_s + kGreeting + acceptedMail(3) +
           acceptedMail(4) + kQuit,
       {sent(1), sent(2), sent(3), sent(4)},
       u"Verbindung zum SMTP-Server neu aufgebaut."_s},
      {"Reply421ToMailFrom",
       kGreeting + acceptedMail(1) +
           u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 421 4.7.0 Error: too many errors\nACCEPT\n"_s +
           kGreeting + acceptedMail(2) + acceptedMail(3) + acceptedMail(4) + kQuit,
       {sent(1), sent(2), sent(3), sent(4)},
       u"Verbindung zum SMTP-Server unterbrochen: 421 4.7.0 Error: too many errors"_s},
      {"Reply421InPipelinedEnvelope",
       kPipeliningGreeting + acceptedPipelined(1) +
           u"C: RSET\nC: MAIL FROM: <anna@example.org>\nC: RCPT TO: <kunde2@example.org>\nC: DATA\nS: 250 OK\n"
           "S: 421 4.7.0 Error: too many errors\nACCEPT\n"_s +
           kPipeliningGreeting + acceptedPipelined(2) + acceptedPipelined(3) + acceptedPipelined(4) + kQuit,
       {sent(1), sent(2), sent(3), sent(4)},
       u"Verbindung zum SMTP-Server unterbrochen: 421 4.7.0 Error: too many errors"_s},
      {"PipelinedDataTakenWithoutRecipient",
       kPipeliningGreeting + acceptedPipelined(1) +
           u"C: RSET\nC: MAIL FROM: <anna@example.org>\nC: RCPT TO: <kunde2@example.org>\nC: DATA\nS: 250 OK\n"
           "S: 250 OK\nS: 550 5.1.1 Unbekannt\nS: 354 go ahead\nC: \\.\nS: 554 5.5.1 Keine Empfaenger\n"_s +
           acceptedPipelined(3) + acceptedPipelined(4) + kQuit,
       {sent(1), u"LfdNr: 2 Mail an kunde2@example.org abgewiesen: 550 5.1.1 Unbekannt"_s, sent(3), sent(4)},
       {}},
      {"TemporaryRefusalOfTheRecipient",
       kGreeting + acceptedMail(1) +
           u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\nC: RCPT TO: <kunde2@example.org>\n"
           "S: 452 4.2.2 Postfach voll\nC: DATA\nS: 554 5.5.1 Keine Empfaenger\n"_s +
           acceptedMail(3) + acceptedMail(4) + kQuit,
       {sent(1), u"LfdNr: 2 Mail an kunde2@example.org abgewiesen: 554 5.5.1 Keine Empfaenger"_s, sent(3), sent(4)},
       u"Die Mail-Adresse wurde vom Server vorübergehend abgewiesen: kunde2@example.org:452 4.2.2 Postfach voll"_s},
      {"Reply421AfterData",
       kGreeting + acceptedMail(1) + mailUpToItsData(2) + u"S: 421 4.3.0 Wartung\nACCEPT\n"_s + kGreeting +
           acceptedMail(3) + acceptedMail(4) + kQuit,
       {sent(1), u"LfdNr: 2 Mail an kunde2@example.org vorübergehend abgewiesen: 421 4.3.0 Wartung"_s, sent(3),
        sent(4)},
       u"Verbindung zum SMTP-Server neu aufgebaut."_s},
      {"ReplyWithoutCodeAfterData",
       kGreeting + acceptedMail(1) + mailUpToItsData(2) + u"S: "_s + QString(4096, u'x') + u"\nACCEPT\n"_s + kGreeting +
           acceptedMail(3) + acceptedMail(4) + kQuit,
       {sent(1),
        u"LfdNr: 2 Mail an kunde2@example.org vielleicht zugestellt, die Antwort des Servers fehlt: Der Server hat "
        "keine gültige Antwort gesendet: "_s +
            QString(80, u'x'),
        sent(3), sent(4)},
       {}},
      {"EndlessReplyAfterData",
       kGreeting + acceptedMail(1) + mailUpToItsData(2) + endless + u"ACCEPT\n"_s + kGreeting + acceptedMail(3) +
           acceptedMail(4) + kQuit,
       {sent(1),
        u"LfdNr: 2 Mail an kunde2@example.org vielleicht zugestellt, die Antwort des Servers fehlt: Die Antwort des "
        "Servers endet nicht (mehr als 512 Zeilen oder 64 KB)."_s,
        sent(3), sent(4)},
       {}},
      {"SilenceAfterData",
       kGreeting + acceptedMail(1) + mailUpToItsData(2) + u"SLEEP 1.3\nACCEPT\n"_s + kGreeting + acceptedMail(3) +
           acceptedMail(4) + kQuit,
       {sent(1),
        u"LfdNr: 2 Mail an kunde2@example.org vielleicht zugestellt, die Antwort des Servers fehlt: "
        "Zeitüberschreitung: Der SMTP-Server hat nicht innerhalb von 1 Sekunden geantwortet."_s,
        sent(3), sent(4)},
       {}},
  };
}

class DispatchFaultCase : public DispatchFaultTest, public ::testing::WithParamInterface<FaultCase> {};

// Every case sends four mails with a 1000 time-out. The LfdNr lines must match the case's outcomes
// exactly, in order.
TEST_P(DispatchFaultCase, EveryRecipientEndsSentRefusedOrFailed) {
  const FaultCase& c = GetParam();
  Dispatcher& d = start(c.scenario, 4);
  d.smtp.timeOut = 1000;
  d.send();
  const QString serverLog = server->log();
  EXPECT_EQ(serverLog.count(u"MISMATCH"_s), 0) << serverLog.toStdString();
  EXPECT_EQ(serverLog.count(u"EXTRA"_s), 0) << serverLog.toStdString();
  QStringList outcomes;
  for (const QString& line : s.logLines()) {
    if (line.startsWith(u"LfdNr: "_s)) outcomes << line;
  }
  EXPECT_EQ(outcomes, c.outcomes);
  if (!c.extraLine.isEmpty()) {
    EXPECT_TRUE(s.logLines().contains(c.extraLine)) << s.logLines().join(u'\n').toStdString();
  }
  // The outcome is Sent only when mail 2 ended with a sent line, which is true of the resend
  // cases; every other case ends SentWithErrors.
  EXPECT_EQ(d.lastOutcome, c.outcomes.count(sent(2)) ? RunOutcome::Sent : RunOutcome::SentWithErrors);
  expectUnlocked();
}

// The name generator uses each case's name in place of its index in the test names.
INSTANTIATE_TEST_SUITE_P(AtMailTwo, DispatchFaultCase, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchFaultTest, ServerClosingBeforeItsGreetingIsSaidInGerman) {
  // A close without a reset: a reset during the connect would read as a refused connection.
  Dispatcher& d = start(u"ACCEPT\n"_s, 2);
  // A send that returns is a failure. Only an ESockError carrying this exact message passes.
  try {
    d.send();
    ADD_FAILURE() << "the run went on without a server";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.message(), u"Der Server hat die Verbindung beendet, bevor er sich gemeldet hat."_s);
  }
  EXPECT_TRUE(mailLines().isEmpty());
  expectUnlocked();
}

}  // namespace
}  // namespace kalmora
