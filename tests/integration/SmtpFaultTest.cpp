// The SMTP session against the scripted fault server: the replies and failures real servers
// will not produce on request. The server logs every client line, so the dialogue is checked
// line by line.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "TestServers.h"
#include "core/net/SmtpSession.h"
#include "core/platform/Helpers.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// The single-line greeting most scenarios begin with.
constexpr auto kGreet = "S: 220 fault.test ESMTP\n";

class SmtpFaultTest : public ::testing::Test {
 protected:
  std::unique_ptr<test::FaultServer> server;
  QStringList reports;  // the session's status reports at the level a test sets; outlives the session
  SmtpSession smtp;
  QStringList events;

  void start(const QString& scenario) {
    server = std::make_unique<test::FaultServer>(scenario);
    ASSERT_GT(server->port(), 0);
    smtp.host = u"127.0.0.1"_s;
    smtp.port = server->port();
    smtp.heloName = u"kalmora.test"_s;
    smtp.timeOut = 10000;
    smtp.onConnect = [this](SmtpSession*) { events << u"connect"_s; };
    smtp.onRecipientNotFound = [this](const QString& r) { events << u"notfound "_s + r.trimmed(); };
    smtp.onSuccess = [this](SmtpSession*) { events << u"success"_s; };
    smtp.onFailure = [this](SmtpSession*) { events << u"failure"_s; };
    smtp.onStatus = [this](SockSession*, const QString& text) { reports << text; };
    smtp.mailRecord.fromAddress = u"anna@example.org"_s;
    smtp.mailRecord.toAddress = {u"b@example.org"_s};
    smtp.mailRecord.body = {u"Hallo"_s};
  }
  // The client lines the server read, without the "C: " marks.
  QStringList clientLines() {
    QStringList lines;
    // Keeps only the lines marked "C: ". Log lines such as MISMATCH or END are skipped.
    for (const QString& l : server->log().split(u'\n', Qt::SkipEmptyParts)) {
      if (l.startsWith(u"C: "_s)) lines << l.mid(3);
    }
    return lines;
  }
  QString errorOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const Error& e) {
      return e.message();
    }
    return u"(no error)"_s;
  }
};

// The exchange for one mail after login. RSET comes before MAIL FROM for each mail.
const char* kMailDialogue =
    "C: RSET\nS: 250 ok\nC: MAIL FROM: <anna@example.org>\nS: 250 ok\nC: RCPT TO: <b@example.org>\nS: 250 ok\n"
    "C: DATA\nS: 354 go\nDATA\nS: 250 queued\n";

// The greeting spans three lines and must be read through its final "220 " line. EHLO refused with
// 500 must be followed by HELO.
TEST_F(SmtpFaultTest, Ehlo500FallsBackToHeloAndMultiLineRepliesAreReadToTheirEnd) {
  start(
      QString::fromLatin1("S: 220-fault.test first\nS: 220-second\nS: 220 last\nC: EHLO kalmora.test\nS: 500 what\n"
                          "C: HELO kalmora.test\nS: 250-hello\nS: 250 more\n" +
                          QByteArray(kMailDialogue) + "C: QUIT\nS: 221 bye\n"));
  smtp.connectToServer();
  // Both fields reflect the last line of the multi-line HELO reply.
  EXPECT_EQ(smtp.replyNumber, 250);
  EXPECT_EQ(smtp.lastReply, u"250 more\r\n"_s);
  smtp.sendMail();
  smtp.disconnectFromServer();
  EXPECT_EQ(events, QStringList({u"connect"_s, u"success"_s}));
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s)) << server->log().toStdString();
}

// A 502 to EHLO does not fall back to HELO. The handler changes the HELO name, and EHLO is tried
// once more. A second 502 raises, but QUIT is still sent.
TEST_F(SmtpFaultTest, Ehlo502FailsWithoutHeloAndTheHandlerGetsOneMoreTry) {
  start(QString::fromLatin1(kGreet) +
        u"C: EHLO kalmora.test\nS: 502 no\nC: EHLO neu.test\nS: 502 still no\nC: QUIT\nS: 221 bye\n"_s);
  int asked = 0;
  smtp.onAuthenticationFailed = [&](bool& handled) {
    ++asked;
    smtp.heloName = u"neu.test"_s;
    handled = true;
  };
  EXPECT_EQ(errorOf([&] { smtp.connectToServer(); }), u"Authentication failed"_s);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(smtp.connected);
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(clientLines(), QStringList({u"EHLO kalmora.test"_s, u"EHLO neu.test"_s, u"QUIT"_s}));
}

TEST_F(SmtpFaultTest, Recipient553IsReportedWithoutAuthAndLogsInWithAuth) {
  const QString withoutAuth =
      QString::fromLatin1(kGreet) +
      u"C: EHLO kalmora.test\nS: 250 ok\nC: RSET\nS: 250 ok\nC: MAIL FROM: <anna@example.org>\n"
      "S: 250 ok\nC: RCPT TO: <b@example.org>\nS: 553 relaying denied\nC: DATA\nS: 554 no valid recipients\n"
      "C: QUIT\nS: 221 bye\n"_s;
  // Without AUTH, the recipient's 553 is reported through onRecipientNotFound. DATA then gets 554,
  // and that reply is raised.
  start(withoutAuth);
  smtp.connectToServer();
  EXPECT_EQ(errorOf([&] { smtp.sendMail(); }), u"554 no valid recipients\r\n"_s);
  smtp.disconnectFromServer();
  EXPECT_EQ(events, QStringList({u"connect"_s, u"notfound b@example.org:553 relaying denied"_s}));
  EXPECT_EQ(smtp.mailRecord.toAddress, QStringList{u"b@example.org"_s}) << "a failed mail keeps its lists";
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s));

  // The fixture keeps events across start(), so they are cleared here.
  events.clear();
  // After the 553 on RCPT, the scenario expects the client to log in again and go straight to DATA
  // without repeating RCPT.
  start(QString::fromLatin1(kGreet) +
        u"C: EHLO kalmora.test\nS: 250 ok\nC: AUTH LOGIN\nS: 334 VXNlcm5hbWU6\nC: dXNlcg==\nS: 334 UGFzc3dvcmQ6\n"
        "C: c2VjcmV0\nS: 235 ok\nC: RSET\nS: 250 ok\nC: MAIL FROM: <anna@example.org>\nS: 250 ok\n"
        "C: RCPT TO: <b@example.org>\nS: 553 authentication required\nC: AUTH LOGIN\nS: 334 VXNlcm5hbWU6\n"
        "C: dXNlcg==\nS: 334 UGFzc3dvcmQ6\nC: c2VjcmV0\nS: 235 ok\nC: DATA\nS: 354 go\nDATA\nS: 250 queued\n"
        "C: QUIT\nS: 221 bye\n"_s);
  smtp.authType = AuthType::Login;
  smtp.userName = u"user"_s;
  smtp.password = u"secret"_s;
  smtp.connectToServer();
  smtp.sendMail();
  smtp.disconnectFromServer();
  EXPECT_EQ(events, QStringList({u"connect"_s, u"success"_s}));
  EXPECT_TRUE(smtp.mailRecord.toAddress.isEmpty()) << "ClearParams empties the lists after success";
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s)) << server->log().toStdString();
}

// The first password is the one the scenario accepts, so no error is expected. With the other
// password, the server's 535 reply is raised unchanged.
TEST_F(SmtpFaultTest, CramMd5AnswersTheChallengeAndARefusalRaisesTheReply) {
  for (const auto& [password, expected] :
       {std::pair{u"tanne"_s, u"(no error)"_s},
        std::pair{u"falsch"_s, u"535 5.7.8 Authentication credentials invalid\r\n"_s}}) {
    start(QString::fromLatin1(kGreet) +
          u"C: EHLO kalmora.test\nS: 250 AUTH CRAM-MD5\nC: AUTH CRAM-MD5\nCRAM tim tanne\nC: QUIT\nS: 221 bye\n"_s);
    smtp.authType = AuthType::CramMd5;
    smtp.userName = u"tim"_s;
    smtp.password = password;
    // Connect and disconnect share one step. In the refused case disconnect never runs, yet
    // connected must still be false.
    EXPECT_EQ(errorOf([&] {
                smtp.connectToServer();
                smtp.disconnectFromServer();
              }),
              expected);
    EXPECT_FALSE(smtp.connected);
    EXPECT_FALSE(server->log().contains(u"MISMATCH"_s)) << server->log().toStdString();
  }
}

TEST_F(SmtpFaultTest, QuitAnswered500ClosesAndThenRaises) {
  start(QString::fromLatin1(kGreet) + u"C: EHLO kalmora.test\nS: 250 ok\nC: QUIT\nS: 500 no quit for you\n"_s);
  smtp.connectToServer();
  // The session closes first, then raises the unexpected reply to QUIT.
  EXPECT_EQ(errorOf([&] { smtp.disconnectFromServer(); }), u"500 no quit for you\r\n"_s);
  EXPECT_FALSE(smtp.connected);
}

TEST_F(SmtpFaultTest, AReplyThatNeverComesTimesOut) {
  // The greeting is held back longer than the client's 1000 ms time-out.
  start(u"SLEEP 4\nS: 220 too late\n"_s);
  smtp.timeOut = 1000;
  smtp.reportLevel = 8;
  const QString error = errorOf([&] { smtp.connectToServer(); });
  EXPECT_EQ(error, u"Socket readln aborted"_s);
  EXPECT_TRUE(smtp.timedOut);
  EXPECT_TRUE(reports.contains(u"Timer Triggered"_s)) << reports.join(u" | "_s).toStdString();
  // A time-out is kept apart from a cancel.
  EXPECT_FALSE(smtp.canceled);
  EXPECT_FALSE(smtp.connected);
  EXPECT_TRUE(events.isEmpty());
  // The client had given up before the greeting came: it never said EHLO, and the server ended at
  // the client's close, not at its own limit.
  const QString log = server->log();
  EXPECT_FALSE(log.contains(u"EHLO"_s)) << log.toStdString();
  EXPECT_TRUE(log.endsWith(u"END\n"_s)) << log.toStdString();
  EXPECT_FALSE(log.contains(u"Timeout"_s)) << log.toStdString();
}

TEST_F(SmtpFaultTest, AConnectionDroppedInDataFailsTheMailAndKeepsItsLists) {
  start(QString::fromLatin1(kGreet) +
        u"C: EHLO kalmora.test\nS: 250 ok\nC: RSET\nS: 250 ok\nC: MAIL FROM: <anna@example.org>\nS: 250 ok\n"
        "C: RCPT TO: <b@example.org>\nS: 250 ok\nC: DATA\nS: 354 go\nC: From: .*\nCLOSE\n"_s);
  smtp.connectToServer();
  int disconnects = 0;
  // The handler is set after connecting, so only the drop during DATA is counted.
  smtp.onDisconnect = [&](SockSession*) { ++disconnects; };
  const QString error = errorOf([&] { smtp.sendMail(); });
  EXPECT_TRUE(error.startsWith(u"100"_s)) << error.toStdString();  // a Winsock code: reset or not connected
  EXPECT_FALSE(smtp.connected);
  EXPECT_EQ(disconnects, 1);
  // Unlike a successful send, the failed mail keeps its recipient list.
  EXPECT_EQ(smtp.mailRecord.toAddress, QStringList{u"b@example.org"_s});
  EXPECT_EQ(events, QStringList{u"connect"_s});
  // A disconnect on an already closed session raises nothing.
  EXPECT_NO_THROW(smtp.disconnectFromServer());
}

TEST_F(SmtpFaultTest, RefusedPortAndUnknownHost) {
  smtp.host = u"127.0.0.1"_s;
  smtp.port = test::closedPort();
  smtp.timeOut = 10000;
  int failed = 0;
  smtp.onConnectionFailed = [&](SockSession*) { ++failed; };
  try {
    smtp.connectToServer();
    ADD_FAILURE() << "connected to a closed port";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.failure(), SocketFailure::Winsock);
    // 10061 is the Winsock code for a refused connection, as the message shows.
    EXPECT_EQ(e.winsockCode(), 10061);
    EXPECT_EQ(e.message(), u"10061:Connection refused"_s);
  }
  EXPECT_EQ(failed, 1);

  // RFC 6761: ".invalid" never resolves. The handler corrects the host once.
  smtp.host = u"kalmora.invalid"_s;
  // This handler claims to have handled it but leaves the host unchanged. The second failed lookup
  // raises without calling the handler again.
  int asked = 0;
  smtp.onInvalidHost = [&](bool& handled) {
    ++asked;
    handled = true;
  };
  try {
    smtp.connectToServer();
    ADD_FAILURE() << "connected to a host that does not resolve";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.failure(), SocketFailure::NoAddress);
    EXPECT_EQ(e.message(), u"Null Remote Address"_s);
  }
  EXPECT_EQ(asked, 1) << "a second failure does not ask again";

  start(QString::fromLatin1(kGreet) + u"C: EHLO kalmora.test\nS: 250 ok\nC: QUIT\nS: 221 bye\n"_s);
  smtp.host = u"kalmora.invalid"_s;
  smtp.onInvalidHost = [&](bool& handled) {
    smtp.host = u"localhost"_s;
    handled = true;
  };
  bool resolved = false;
  smtp.onHostResolved = [&](SockSession*) { resolved = true; };
  smtp.connectToServer();
  EXPECT_TRUE(resolved);
  smtp.disconnectFromServer();
}

TEST_F(SmtpFaultTest, AServerThatNeverAcceptsTimesOutTheConnect) {
  // In this scenario the server never accepts, so the connect must hit the 2000 ms time-out and
  // call onConnectionFailed once.
  start(u"FULL\n"_s);
  smtp.timeOut = 2000;
  int failed = 0;
  smtp.onConnectionFailed = [&](SockSession*) { ++failed; };
  smtp.reportLevel = 8;
  EXPECT_EQ(errorOf([&] { smtp.connectToServer(); }), u"Connection Timed out"_s);
  EXPECT_TRUE(smtp.timedOut);
  EXPECT_TRUE(reports.contains(u"Timer Triggered"_s)) << reports.join(u" | "_s).toStdString();
  EXPECT_FALSE(smtp.canceled);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(smtp.connected);
}

TEST_F(SmtpFaultTest, ProxyReplacesHostAndPort) {
  start(QString::fromLatin1(kGreet) + u"C: EHLO kalmora.test\nS: 250 ok\nC: QUIT\nS: 221 bye\n"_s);
  // With a proxy set, host and port are not used. The unresolvable host and closed port would
  // otherwise make the connect fail.
  smtp.proxy = u"127.0.0.1"_s;
  smtp.proxyPort = server->port();
  smtp.host = u"kalmora.invalid"_s;
  smtp.port = test::closedPort();
  bool resolved = false;
  smtp.onHostResolved = [&](SockSession*) { resolved = true; };
  smtp.connectToServer();
  smtp.disconnectFromServer();
  EXPECT_EQ(events, QStringList{u"connect"_s});
  EXPECT_FALSE(resolved) << "a dotted address needs no lookup";
}

// An address from imported data must not write SMTP commands of its own. The refusal comes
// before any byte of that mail; the next mail goes out on the same connection.
TEST_F(SmtpFaultTest, AddressesWithControlCharactersAreRefusedBeforeSending) {
  // Line breaks and NUL in any address or header value raise ValueError before the mail is sent.
  // The single kMailDialogue run then shows that the clean mail still goes out on the same
  // connection.
  start(QString::fromLatin1(kGreet) + u"C: EHLO kalmora.test\nS: 250 ok\n"_s + QString::fromLatin1(kMailDialogue) +
        u"C: QUIT\nS: 221 bye\n"_s);
  smtp.connectToServer();
  const QStringList bad = {u"x@example.org>\r\nRCPT TO: <victim@example.org"_s,
                           u"Name <x@example.org>\r\nBcc: y@z.de"_s, u"a\u0000b@example.org"_s};
  for (const QString& address : bad) {
    smtp.mailRecord.toAddress = {address};
    EXPECT_THROW(smtp.sendMail(), ValueError);
  }
  smtp.mailRecord.toAddress = {u"b@example.org"_s};
  smtp.mailRecord.fromAddress = u"anna@example.org\r\nRSET"_s;
  EXPECT_THROW(smtp.sendMail(), ValueError);
  smtp.mailRecord.fromAddress = u"anna@example.org"_s;
  smtp.mailRecord.toBlindCarbonCopy = {u"c@example.org\nDATA"_s};
  EXPECT_THROW(smtp.sendMail(), ValueError);
  smtp.mailRecord.toBlindCarbonCopy.clear();
  // finalHeader can be changed from onSendStart, but setting a header value with CR LF raises
  // there too.
  smtp.onSendStart = [](SmtpSession* s) {
    EXPECT_THROW(s->finalHeader.setHeader(u"X-Extra"_s, u"a\r\nBcc: y@z.de"_s), ValueError);
  };
  smtp.sendMail();
  smtp.disconnectFromServer();
  EXPECT_EQ(events, QStringList({u"connect"_s, u"success"_s}));
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s)) << server->log().toStdString();
}

TEST_F(SmtpFaultTest, SendMailWhileSendingRaisesAndIncompleteHeaderSendsNothing) {
  start(QString::fromLatin1(kGreet) + u"C: EHLO kalmora.test\nS: 250 ok\n"_s + QString::fromLatin1(kMailDialogue) +
        u"C: QUIT\nS: 221 bye\n"_s);
  smtp.connectToServer();
  smtp.mailRecord.fromAddress.clear();
  // Without a handler, a missing sender stops the send before any byte goes out.
  EXPECT_EQ(errorOf([&] { smtp.sendMail(); }), u"Incomplete Header"_s);
  int hiType = 0;
  smtp.onHeaderIncomplete = [&](bool& handled, int type) {
    hiType = type;
    smtp.mailRecord.fromAddress = u"anna@example.org"_s;
    handled = true;
  };
  QString reentry;
  // A send started from inside onSendStart is refused with the German message. The outer send
  // still completes.
  smtp.onSendStart = [&](SmtpSession* s) { reentry = errorOf([&] { s->sendMail(); }); };
  smtp.sendMail();
  EXPECT_EQ(
      reentry,
      u"Während die Verbindung aufgebaut oder eine Mail gesendet wird, kann keine weitere Mail gesendet werden."_s);
  EXPECT_EQ(hiType, 1);
  smtp.disconnectFromServer();
  EXPECT_EQ(events, QStringList({u"connect"_s, u"success"_s}));
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s)) << server->log().toStdString();
}

// RFC 2920: with PIPELINING offered, RSET to DATA arrive before the server answers any of them.
TEST_F(SmtpFaultTest, PipeliningSendsTheEnvelopeInOneWrite) {
  // With PIPELINING, all five commands arrive before any reply. c's 550 is reported, but b was
  // accepted, so the mail goes out.
  start(QString::fromLatin1(kGreet) +
        u"C: EHLO kalmora.test\nS: 250-fault.test\nS: 250 PIPELINING\n"
        "C: RSET\nC: MAIL FROM: <anna@example.org>\nC: RCPT TO: <b@example.org>\nC: RCPT TO: <c@example.org>\n"
        "C: DATA\nS: 250 ok\nS: 250 ok\nS: 250 ok\nS: 550 unknown\nS: 354 go\nDATA\nS: 250 queued\n"
        "C: RSET\nC: MAIL FROM: <anna@example.org>\nC: RCPT TO: <b@example.org>\nC: DATA\n"
        "S: 250 ok\nS: 250 ok\nS: 550 unknown\nS: 554 no valid recipients\nC: QUIT\nS: 221 bye\n"_s);
  smtp.connectToServer();
  smtp.mailRecord.toCarbonCopy = {u"c@example.org"_s};
  smtp.sendMail();
  // The success cleared the lists, so the second mail has only b. b's 550 leaves no valid
  // recipient, and the 554 to DATA is raised.
  smtp.mailRecord.toAddress = {u"b@example.org"_s};
  EXPECT_EQ(errorOf([&] { smtp.sendMail(); }), u"554 no valid recipients\r\n"_s);
  smtp.disconnectFromServer();
  EXPECT_EQ(events, QStringList({u"connect"_s, u"notfound c@example.org:550 unknown"_s, u"success"_s,
                                 u"notfound b@example.org:550 unknown"_s}));
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s)) << server->log().toStdString();
}

// A server that refuses RSET yet takes DATA must not receive an empty mail for the recipients it
// took: the client closes the connection instead of ending the data.
TEST_F(SmtpFaultTest, PipeliningClosesInsteadOfSendingAnEmptyMail) {
  // RSET is refused but the rest is accepted up to 354. The client raises the 503 and closes
  // instead of sending data.
  start(QString::fromLatin1(kGreet) +
        u"C: EHLO kalmora.test\nS: 250-fault.test\nS: 250 PIPELINING\n"
        "C: RSET\nC: MAIL FROM: <anna@example.org>\nC: RCPT TO: <b@example.org>\nC: DATA\n"
        "S: 503 bad sequence\nS: 250 ok\nS: 250 ok\nS: 354 go\n"_s);
  smtp.connectToServer();
  EXPECT_EQ(errorOf([&] { smtp.sendMail(); }), u"503 bad sequence\r\n"_s);
  // Polls every 20 ms, for at most 10 seconds, until the server logs END. EXTRA would mean lines
  // the scenario did not expect.
  QElapsedTimer waited;
  waited.start();
  while (!server->log().contains(u"END"_s) && waited.elapsed() < 10000) delay(20);
  ASSERT_TRUE(server->log().contains(u"END"_s)) << "the server still waits for the client";
  EXPECT_FALSE(server->log().contains(u"EXTRA"_s)) << server->log().toStdString();
  EXPECT_FALSE(events.contains(u"success"_s));
}

}  // namespace
}  // namespace kalmora
