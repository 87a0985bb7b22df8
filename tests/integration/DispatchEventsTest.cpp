// The SMTP run's handlers for the client's questions and complaints: a refused greeting identity,
// a missing attachment, the proxy, an incomplete header, and the server's reply lines by report level.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "DispatchFixture.h"
#include "DispatchServerTest.h"
#include "TestServers.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// The server refuses the greeting identity: the input box asks for another, and with it the run
// goes on; cancelled, the run ends.
TEST(DispatchEventsTest, RefusedIdentityIsAskedForOnce) {
  const QString accepted =
      u"S: 220 fault.test ESMTP\nC: EHLO kalmora.test\nS: 501 5.5.4 Unbekannt\nC: EHLO neu.example\nS: 250 ok\n"
      "C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\nC: RCPT TO: <kunde1@example.org>\n"
      "S: 250 OK\nC: DATA\nS: 354 go ahead\nDATA\nS: 250 OK\nC: QUIT\nS: 221 bye\n"_s;
  test::DispatchSetup s;
  test::FaultServer server(accepted);
  s.useServer(server.port());
  s.openGroup(test::customers(1));
  s.prompter.inputs = {u"neu.example"_s};
  Dispatcher& d = s.make();
  d.send();
  EXPECT_EQ(server.log().count(u"MISMATCH"_s), 0) << server.log().toStdString();
  EXPECT_EQ(s.prompter.shown, QStringList({u"input: Die UserID zur Anmeldung ist ungültig!"_s,
                                           u"information: Alle Nachrichten wurden versendet!"_s}));

  test::FaultServer refusing(u"S: 220 fault.test ESMTP\nC: EHLO .*\nS: 501 5.5.4 Unbekannt\nC: QUIT\nS: 221 bye\n"_s);
  s.useServer(refusing.port());
  s.prompter.shown.clear();
  EXPECT_THROW(d.send(), Error);
  EXPECT_EQ(s.prompter.shown, QStringList{u"input: Die UserID zur Anmeldung ist ungültig!"_s});
  EXPECT_TRUE(s.window.sendCommandsEnabled);
}

using DispatchServerEventsTest = test::DispatchServerTest;

// A missing attachment is reported for every mail, which goes out without it.
TEST_F(DispatchServerEventsTest, MissingAttachmentIsReportedAndTheMailGoesOut) {
  s.openGroup(test::customers(2));
  const QString missing = s.folder.path(u"fehlt.pdf"_s);
  s.window.message.attachments = {missing};
  s.make().send();
  EXPECT_EQ(server.mails().size(), 2);
  EXPECT_EQ(s.prompter.shown.count(u"error: Folgender Datei-Anhang wurde nicht gefunden: "_s + missing), 2);
  EXPECT_EQ(s.prompter.shown.last(), u"information: Alle Nachrichten wurden versendet!"_s);
}

// With the proxy on, the run connects to the proxy's SMTP port instead of the server.
TEST_F(DispatchServerEventsTest, ProxyTakesThePlaceOfTheServer) {
  s.openGroup(test::customers(1));
  s.settings.setText(Key::SmtpServer, u"kein-server.invalid"_s);
  s.settings.setText(Key::SmtpPort, u"25"_s);
  s.settings.setFlag(Key::UseProxy, true);
  s.settings.setText(Key::ProxyHost, u"127.0.0.1"_s);
  s.settings.setText(Key::ProxyPortSmtp, QString::number(server.port()));
  s.settings.setText(Key::ProxyPortPop, u"110"_s);
  Dispatcher& d = s.make();
  d.send();
  EXPECT_EQ(server.mails().size(), 1);

  // An empty proxy port is no number: the run ends where it reads it.
  s.settings.setText(Key::ProxyPortPop, QString());
  EXPECT_THROW(d.send(), FormatError);
  EXPECT_EQ(server.mails().size(), 1);
}

// Without a sender address the client refuses every mail; the run counts them as failed.
TEST_F(DispatchServerEventsTest, IncompleteHeaderFailsEveryMail) {
  s.openGroup(test::customers(2));
  s.settings.setText(Key::SenderAddress, QString());
  Dispatcher& d = s.make();
  d.send();
  EXPECT_TRUE(server.mails().isEmpty());
  EXPECT_EQ(s.prompter.shown,
            QStringList{u"information: Versand beendet. Es traten Fehler auf. Siehe evtl. LogFile."_s});
  EXPECT_EQ(d.lastSentLfdNr, 0);
}

// Report level 1 ("1" is the second entry): the server's reply lines reach the log and the status
// window; level 0 writes none of them.
TEST_F(DispatchServerEventsTest, ReportLevelDecidesOnTheReplyLines) {
  s.openGroup(test::customers(1));
  Dispatcher& d = s.make();
  s.settings.setNumber(Key::ReportLevel, 1);
  d.send();
  const QStringList log = s.logLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.startsWith(u"354"_s); }));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.startsWith(u"250 2.0.0 OK"_s); }));

  s.settings.setNumber(Key::ReportLevel, 0);
  s.settings.setFlag(Key::WriteSendLog, false);
  QFile::remove(s.folder.path(u"Kalmora.log"_s));
  s.settings.setFlag(Key::WriteSendLog, true);
  d.smtp.reportLevel = 0;
  d.send();
  for (const QString& line : s.logLines()) EXPECT_FALSE(line.startsWith(u"250"_s)) << line.toStdString();
}

}  // namespace
}  // namespace kalmora
