// The SMTP run's rules against the real servers: pauses, cancellation, HTML mode, authentication,
// POP before relay, unsafe addresses and groups without LfdNr.
#include <gtest/gtest.h>

#include <QFile>

#include "DispatchServerTest.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

class DispatchRunTest : public test::DispatchServerTest {
 protected:
  QStringList recipientsReceived() const {
    QStringList result;
    for (const auto& mail : server.mails()) result << mail.envelope.mid(1).join(u',');
    return result;
  }
};

// N = 2 with a pause of one second: the pauses lie between the 2nd and 3rd and the 4th and 5th
// record; the record without an address counts.
TEST_F(DispatchRunTest, PausesFollowEveryNthRecord) {
  auto records = test::customers(5);
  records[1][u"EMail Adresse"_s] = QVariant();
  s.openGroup(records);
  s.settings.setText(Key::PauseEvery, u"2"_s);
  s.settings.setText(Key::PauseSeconds, u"1"_s);
  s.make().send();
  QStringList lines;
  for (const QString& line : s.logLines()) {
    if (line.contains(u"Mail"_s) || line.startsWith(u"Versandpause"_s)) lines << line;
  }
  EXPECT_EQ(lines,
            QStringList({u"Mail-Gesamtzahl: 5"_s, u"LfdNr: 1 versende Mail an: kunde1@example.org"_s,
                         u"2 Mail nicht gesendet, da keine Adresse eingetragen."_s,
                         u"Versandpause gemäß Versandoptionen"_s, u"LfdNr: 3 versende Mail an: kunde3@example.org"_s,
                         u"LfdNr: 4 versende Mail an: kunde4@example.org"_s, u"Versandpause gemäß Versandoptionen"_s,
                         u"LfdNr: 5 versende Mail an: kunde5@example.org"_s}));
  EXPECT_EQ(s.status.lines(u"upper: "_s).count(u"Versandpause gemäß Versandoptionen, es geht gleich weiter"_s), 2);
}

TEST_F(DispatchRunTest, NoPausesWithPauseOrIntervalZero) {
  s.openGroup(test::customers(4));
  Dispatcher& d = s.make();
  for (const auto& [interval, pause] : {std::pair{u"1"_s, u"0"_s}, std::pair{u"0"_s, u"5"_s}}) {
    s.settings.setText(Key::PauseEvery, interval);
    s.settings.setText(Key::PauseSeconds, pause);
    d.send();
    EXPECT_FALSE(s.logLines().contains(u"Versandpause gemäß Versandoptionen"_s));
    EXPECT_EQ(d.lastOutcome, RunOutcome::Sent);
  }
  EXPECT_EQ(server.mails().size(), 8);
}

// The pauses wait on the run's clock, which in the test moves on instead of sleeping. Over five
// recipients: with N = 2 and 90 seconds the run pauses after mails 2 and 4 but not after the last;
// N or the pause 0 means none. The Date lines show when each mail went out.
TEST_F(DispatchRunTest, PausesWaitOnTheRunsClock) {
  const QString pauseStatus = u"Versandpause gemäß Versandoptionen, es geht gleich weiter"_s;
  const QString pauseLog = u"Versandpause gemäß Versandoptionen"_s;
  s.openGroup(test::customers(5));
  Dispatcher& d = s.make();
  const struct {
    QString interval, pause;
    QList<int> pausedAfter;  // the mails after which the run pauses
  } cases[] = {
      {u"2"_s, u"90"_s, {2, 4}}, {u"1"_s, u"30"_s, {1, 2, 3, 4}}, {u"5"_s, u"90"_s, {}}, {u"0"_s, u"90"_s, {}},
      {u"2"_s, u"0"_s, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.interval + u" / "_s + c.pause).toStdString());
    QFile::remove(s.folder.path(u"Kalmora.log"_s));
    s.status.events.clear();
    s.clock.set(test::dispatchMoment());
    s.settings.setText(Key::PauseEvery, c.interval);
    s.settings.setText(Key::PauseSeconds, c.pause);
    const qsizetype received = server.mails().size();

    d.send();

    QStringList status, log, dates;
    QDateTime sent = test::dispatchMoment();
    for (int i = 1; i <= 5; ++i) {
      status << u"Versende E-Mail Nr. %1 (kunde%1@example.org)"_s.arg(i);
      log << u"LfdNr: %1 versende Mail an: kunde%1@example.org"_s.arg(i);
      dates << u"Date: Sat, 12 Dec 2026 %1 +0100"_s.arg(sent.toString(u"HH:mm:ss"_s));
      if (c.pausedAfter.contains(i)) {
        status << pauseStatus;
        log << pauseLog;
        sent = sent.addSecs(c.pause.toInt());
      }
    }
    QStringList shownStatus, writtenLog, sentDates;
    for (const QString& line : s.status.lines(u"upper: "_s)) {
      if (line.startsWith(u"Versende E-Mail"_s) || line == pauseStatus) shownStatus << line;
    }
    for (const QString& line : s.logLines()) {
      if (line.contains(u"versende Mail an"_s) || line == pauseLog) writtenLog << line;
    }
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), received + 5);
    for (qsizetype m = received; m < mails.size(); ++m) {
      const QByteArray data = "\r\n" + mails[m].data;
      const qsizetype at = data.indexOf("\r\nDate: ") + 2;
      sentDates << QString::fromLatin1(data.mid(at, data.indexOf("\r\n", at) - at));
    }
    EXPECT_EQ(shownStatus, status);
    EXPECT_EQ(writtenLog, log);
    EXPECT_EQ(sentDates, dates);
    EXPECT_EQ(s.clock.now(), sent);  // 180 seconds for N = 2 and 90 seconds
    EXPECT_EQ(d.lastOutcome, RunOutcome::Sent);
  }
}

// "Abbrechen" pressed while the third mail goes out: that mail is completed, no other starts,
// and the run ends without a closing message.
TEST_F(DispatchRunTest, CancelLetsTheCurrentMailFinish) {
  s.openGroup(test::customers(8));
  Dispatcher& d = s.make();
  s.cancelAt(u"Versende E-Mail Nr. 3 "_s);
  d.send();
  EXPECT_EQ(recipientsReceived(),
            QStringList({u"kunde1@example.org"_s, u"kunde2@example.org"_s, u"kunde3@example.org"_s}));
  EXPECT_EQ(s.prompter.shown, QStringList{u"confirm: Wirklich abbrechen?"_s});
  EXPECT_EQ(d.lastOutcome, RunOutcome::Cancelled);
  EXPECT_EQ(d.lastSentLfdNr, 3);
  EXPECT_TRUE(s.logLines().at(s.logLines().size() - 2).startsWith(u"Versandende: "_s));
  EXPECT_TRUE(s.window.sendCommandsEnabled);

  // The next command clears the request and sends to everyone.
  s.status.onUpper = nullptr;
  d.send();
  EXPECT_EQ(server.mails().size(), 11);
}

// The values are escaped into the page and the footer stands inside its body.
TEST_F(DispatchRunTest, HtmlModeSendsTheConvertedBodyMergedPerRecipient) {
  auto records = test::customers(2);
  records[1][u"Ort"_s] = u"Paris <Zola> & Co"_s;
  s.openGroup(records);
  s.settings.setFlag(Key::SendHtml, true);
  s.settings.setFlag(Key::AppendFooter, true);
  s.window.document.setHtml(u"<p>Hallo <b>[Vorname]</b> aus [Ort]</p>"_s);
  s.make().send();
  const auto mails = server.mails();
  ASSERT_EQ(mails.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QByteArray& data = mails[i].data;
    EXPECT_TRUE(data.contains("Content-Type: text/html")) << data.left(800).toStdString();
    EXPECT_TRUE(data.contains("<B>Vorname " + QByteArray::number(i + 1) + "</B>") ||
                data.contains("<b>Vorname " + QByteArray::number(i + 1) + "</b>"))
        << data.toStdString();
    EXPECT_FALSE(data.contains("[Vorname]"));
    const qsizetype footer = data.indexOf("Homepage: ");
    EXPECT_TRUE(footer > 0 && footer < data.indexOf("</BODY>")) << data.toStdString();
  }
  EXPECT_TRUE(mails[0].data.contains("Ort 1"));
  EXPECT_TRUE(mails[1].data.contains("Paris &lt;Zola&gt; &amp; Co")) << mails[1].data.toStdString();
}

TEST_F(DispatchRunTest, AuthenticationWithEachMechanismTheServerOffers) {
  test::SmtpServer authServer({u"--user"_s, u"kunde"_s, u"--password"_s, u"geheim"_s, u"--require-auth"_s});
  ASSERT_GT(authServer.port(), 0);
  s.useServer(authServer.port());
  s.openGroup(test::customers(2));
  Dispatcher& d = s.make();
  s.settings.setFlag(Key::SmtpAuth, true);
  s.settings.setText(Key::SmtpUser, u"kunde"_s);
  s.settings.setText(Key::SmtpPassword, u"geheim"_s);
  for (const int type : {0, 1}) {  // "Login", "Einfach"
    s.settings.setNumber(Key::SmtpAuthType, type);
    d.send();
    EXPECT_EQ(d.lastOutcome, RunOutcome::Sent) << type;
  }
  EXPECT_EQ(authServer.mails().size(), 4);

  s.settings.setText(Key::SmtpPassword, u"falsch"_s);
  EXPECT_THROW(d.send(), Error);
  EXPECT_EQ(authServer.mails().size(), 4);
  EXPECT_TRUE(s.window.sendCommandsEnabled);
}

// The trusted certificate of the settings reaches the connection: refused without it, sent with
// the authority's file.
TEST_F(DispatchRunTest, TheTrustedCertificateSettingLetsACompanyServerIn) {
  const test::TestCa ca = test::makeTestCa(s.folder.dir());
  test::SmtpServer tlsServer({u"--tls"_s, u"starttls"_s, u"--cert"_s, ca.cert, u"--key"_s, ca.key});
  ASSERT_GT(tlsServer.port(), 0);
  s.useServer(tlsServer.port());
  s.openGroup(test::customers(2));
  s.settings.setNumber(Key::SmtpTls, 1);
  Dispatcher& d = s.make();
  try {
    d.send();
    ADD_FAILURE() << "sent to an untrusted server";
  } catch (const ESockError& e) {
    EXPECT_TRUE(e.message().contains(u"SHA-256: "_s)) << e.message().toStdString();
  }
  s.settings.setText(Key::SmtpTlsTrust, ca.ca);
  d.send();
  EXPECT_EQ(d.lastOutcome, RunOutcome::Sent);
  EXPECT_EQ(tlsServer.mails().size(), 2);
}

// A trusted certificate that names none stops the run before anything connects (the servers'
// ports are closed: a connection would end in "10061:Connection refused"); a plain connection
// does not read the field.
TEST_F(DispatchRunTest, AFaultyTrustedCertificateStopsTheRunBeforeItConnects) {
  s.useClosedPort();
  s.openGroup(test::customers(1));
  s.settings.setText(Key::PopServer, u"127.0.0.1"_s);
  s.settings.setText(Key::PopPort, QString::number(test::closedPort()));
  s.settings.setText(Key::PopPauseSeconds, u"0"_s);
  Dispatcher& d = s.make();
  const struct {
    int smtpTls;
    QString smtpTrust;
    bool popBeforeSmtp;
    int popTls;
    QString popTrust;
    QString error;
  } cases[] = {
      {1,
       u"AB:CD"_s,
       false,
       0,
       {},
       uR"(Der SHA-256-Fingerabdruck im Feld "Vertrauenswürdiges Zertifikat" hat 4 statt 64 Hexadezimalziffern: "AB:CD".)"_s},
      {2,
       u"/nicht/da/firma.pem"_s,
       false,
       0,
       {},
       uR"(Die Zertifikatsdatei "/nicht/da/firma.pem" aus dem Feld "Vertrauenswürdiges Zertifikat" gibt es nicht.)"_s},
      {0, u"Firmenzertifikat"_s, true, 2, u"Firmenzertifikat"_s,
       uR"x(Das Feld "Vertrauenswürdiges Zertifikat (POP3)" nennt weder eine vorhandene Zertifikatsdatei noch einen )x"
       uR"(SHA-256-Fingerabdruck (64 Hexadezimalziffern): "Firmenzertifikat".)"_s},
      {0, u"Firmenzertifikat"_s, false, 2, u"Firmenzertifikat"_s, u"10061:Connection refused"_s},
  };
  for (const auto& c : cases) {
    s.settings.setNumber(Key::SmtpTls, c.smtpTls);
    s.settings.setText(Key::SmtpTlsTrust, c.smtpTrust);
    s.settings.setFlag(Key::PopBeforeSmtp, c.popBeforeSmtp);
    s.settings.setNumber(Key::PopTls, c.popTls);
    s.settings.setText(Key::PopTlsTrust, c.popTrust);
    try {
      d.send();
      ADD_FAILURE() << "sent with " << c.smtpTrust.toStdString();
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.error);
    }
  }
}

// An address that would write protocol lines of its own is a failed mail; the others go out.
TEST_F(DispatchRunTest, UnsafeAddressIsAFailedMailAndTheRunGoesOn) {
  auto records = test::customers(3);
  records[1][u"EMail Adresse"_s] = u"kunde2@example.org>\r\nRCPT TO: <fremd@example.org"_s;
  s.openGroup(records);
  Dispatcher& d = s.make();
  d.send();
  EXPECT_EQ(recipientsReceived(), QStringList({u"kunde1@example.org"_s, u"kunde3@example.org"_s}));
  EXPECT_EQ(s.prompter.shown,
            QStringList{u"information: Versand beendet. Es traten Fehler auf. Siehe evtl. LogFile."_s});
  EXPECT_EQ(d.lastOutcome, RunOutcome::SentWithErrors);
}

// Without LfdNr the group goes out in its current order, the log counts the records, and
// "Letzte LfdNr" stays disabled with 0.
TEST_F(DispatchRunTest, GroupWithoutLfdNrIsSentInItsOrder) {
  s.openFile(test::makeListWithoutLfdNr(s.folder.dir(), u"Liste"_s, {u"c"_s, u"a"_s, u"b"_s}));
  s.window.message.subject = u"Für [Name]"_s;
  Dispatcher& d = s.make();
  d.send();
  EXPECT_EQ(recipientsReceived(), QStringList({u"c@example.org"_s, u"a@example.org"_s, u"b@example.org"_s}));
  QStringList lines;
  for (const QString& line : s.logLines()) {
    if (line.contains(u"versende"_s)) lines << line;
  }
  EXPECT_EQ(lines, QStringList({u"1 versende Mail an: c@example.org"_s, u"2 versende Mail an: a@example.org"_s,
                                u"3 versende Mail an: b@example.org"_s}));
  EXPECT_FALSE(s.window.lastLfdNrEnabled);
  EXPECT_TRUE(s.window.sortedBy.isEmpty());
  EXPECT_EQ(d.lastSentLfdNr, 0);
}

// POP before relay against a private dovecot: the run logs in, waits (on the run's clock), logs
// out, then sends.
TEST_F(DispatchRunTest, PopBeforeRelayLogsInFirst) {
  if (geteuid() != 0 || !QFile::exists(u"/usr/sbin/dovecot"_s)) GTEST_SKIP() << "dovecot needs root";
  test::TempFolder popFolder;
  QFile::setPermissions(popFolder.dir(), QFile::permissions(popFolder.dir()) | QFile::ReadGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::ExeOther);
  test::ServerProcess pop(test::python(),
                          {test::toolPath(u"pop3_server.py"_s), popFolder.path(u"dovecot"_s), u"kunde"_s, u"geheim"_s});
  ASSERT_TRUE(pop.started()) << pop.errorOutput().toStdString();
  s.openGroup(test::customers(2));
  s.settings.setFlag(Key::PopBeforeSmtp, true);
  s.settings.setText(Key::PopServer, u"127.0.0.1"_s);
  s.settings.setText(Key::PopPort, QString::number(pop.port()));
  s.settings.setText(Key::PopUser, u"kunde"_s);
  s.settings.setText(Key::PopPassword, u"geheim"_s);
  s.settings.setText(Key::PopPauseSeconds, u"30"_s);
  Dispatcher& d = s.make();
  d.send();
  EXPECT_EQ(s.clock.now(), test::dispatchMoment().addSecs(30));
  const QStringList upper = s.status.lines(u"upper: "_s);
  const qsizetype paused = upper.indexOf(u"Versandpause gemäß Versandoptionen, es geht gleich weiter"_s);
  EXPECT_GT(paused, upper.indexOf(u"Mit POP3-Server verbunden..."_s));
  EXPECT_LT(paused, upper.indexOf(u"Verbindung mit POP3-Server beendet."_s));
  const QStringList log = s.logLines();
  const qsizetype popIn = log.indexOf(u"Mit POP3-Server verbunden..."_s);
  const qsizetype popOut = log.indexOf(u"Verbindung mit POP3-Server beendet."_s);
  const qsizetype smtpIn = log.indexOf(u"Mit SMTP-Server verbunden..."_s);
  EXPECT_GE(popIn, 0);
  EXPECT_LT(popIn, popOut);
  EXPECT_LT(popOut, smtpIn);
  EXPECT_EQ(server.mails().size(), 2);

  // A refused login ends the run before any mail, with its message.
  s.prompter.shown.clear();
  s.settings.setText(Key::PopPassword, u"falsch"_s);
  EXPECT_THROW(d.send(), Error);
  EXPECT_EQ(s.prompter.shown, QStringList{u"error: User-ID und/oder Passwort zur Anmeldung am POP3-Server nicht "
                                          "angegeben oder ungültig."_s});
  EXPECT_EQ(server.mails().size(), 2);
}

}  // namespace
}  // namespace kalmora
