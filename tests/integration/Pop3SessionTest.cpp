// The POP3 login used for POP-before-relay: against a private dovecot instance and, for the
// faults, against the scripted fault server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "TestServers.h"
#include "core/net/Pop3Session.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Returns the message of an Error thrown by step, or "(no error)" if none is thrown. Other
// exception types are not caught here, so GoogleTest reports them as failures.
QString errorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Error& e) {
    return e.message();
  }
  return u"(no error)"_s;
}

// Shared fixture for both POP3 test groups. configure() points the session at a port with the
// credentials that both the dovecot tool and the fault scenarios expect.
class Pop3Test : public ::testing::Test {
 protected:
  QStringList reports;  // every status report whole, for a test that records them; outlives the session
  Pop3Session pop;
  QStringList events;
  QStringList replies;

  // Must run after the server's port is known. Pop3FaultTest::start calls it itself.
  void configure(int port) {
    pop.host = u"127.0.0.1"_s;
    pop.port = port;
    pop.user = u"kunde"_s;
    pop.password = u"geheim"_s;
    pop.timeOut = 20000;
    pop.reportLevel = 1;
    // Keeps only the first word of each status line, so "+OK Logged in." is recorded as "+OK".
    pop.onStatus = [this](SockSession*, const QString& text) { replies << text.trimmed().section(u' ', 0, 0); };
    // In the tests, onConnect fires only once a login has succeeded. A refused login leaves events
    // unchanged.
    pop.onConnect = [this](Pop3Session*) { events << u"connect"_s; };
  }
};

class DovecotTest : public Pop3Test {
 protected:
  void SetUp() override {
    // The test is skipped unless it runs as root with dovecot installed.
    if (geteuid() != 0 || !QFile::exists(u"/usr/sbin/dovecot"_s)) GTEST_SKIP() << "dovecot needs root";
    // dovecot's own users read the password file and the certificate below this folder.
    QFile::setPermissions(folder.dir(), QFile::permissions(folder.dir()) | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther);
  }
  // The counter is increased before use, so each server gets a fresh folder dovecot1, dovecot2 and
  // so on. Extra options follow the user and password arguments.
  std::unique_ptr<test::ServerProcess> start(const QStringList& options = {}) {
    return std::make_unique<test::ServerProcess>(
        test::python(), QStringList{test::toolPath(u"pop3_server.py"_s), folder.path(u"dovecot%1"_s.arg(++servers)),
                                    u"kunde"_s, u"geheim"_s} +
                            options);
  }
  int servers = 0;
  test::TempFolder folder;
};

TEST_F(DovecotTest, LogsInWithUserPassStatAndLogsOut) {
  auto server = start();
  ASSERT_TRUE(server->started()) << server->errorOutput().toStdString();
  configure(server->port());
  pop.connectToServer();
  EXPECT_TRUE(pop.connected);
  pop.disconnectFromServer();
  EXPECT_FALSE(pop.connected);
  EXPECT_EQ(events, QStringList{u"connect"_s});
  // Four replies are recorded, one each for USER, PASS, STAT and QUIT.
  EXPECT_EQ(replies, QStringList({u"+OK"_s, u"+OK"_s, u"+OK"_s, u"+OK"_s}));  // USER, PASS, STAT, QUIT
  EXPECT_NO_THROW(pop.disconnectFromServer()) << "a second Disconnect does nothing";
}

TEST_F(DovecotTest, ARefusedPasswordIsAskedForOnce) {
  auto server = start();
  ASSERT_TRUE(server->started());
  configure(server->port());
  pop.password = u"falsch"_s;
  int asked = 0;
  // The handler runs after the refusal and sets the right password. With handled set, the session
  // tries once more and succeeds.
  pop.onAuthenticationFailed = [&](bool& handled) {
    ++asked;
    pop.password = u"geheim"_s;
    handled = true;
  };
  pop.connectToServer();
  EXPECT_EQ(asked, 1);
  pop.disconnectFromServer();

  pop.password = u"falsch"_s;
  // Now the handler claims to have handled it but leaves the password wrong. The second refusal
  // raises instead of asking again, so the count goes from 1 to 2.
  pop.onAuthenticationFailed = [&](bool& handled) {
    ++asked;
    handled = true;  // but the password stays wrong
  };
  EXPECT_EQ(errorOf([&] { pop.connectToServer(); }), u"Authentication failed"_s);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(pop.connected);
  // Still one connect: the failed login never fires onConnect.
  EXPECT_EQ(events, QStringList{u"connect"_s});
}

TEST_F(DovecotTest, StlsAndImplicitTls) {
  const test::TestCa ca = test::makeTestCa(folder.dir());
  // The string is the server tool's option, and the TlsMode is the client setting for the same
  // mode.
  for (const auto& [mode, tls] :
       {std::pair{u"stls"_s, TlsMode::StartTls}, std::pair{u"implicit"_s, TlsMode::Implicit}}) {
    auto server = start({u"--tls"_s, mode, u"--cert"_s, ca.cert, u"--key"_s, ca.key});
    ASSERT_TRUE(server->started()) << server->errorOutput().toStdString();
    // This session has no CA certificates, so it must reject the test server's certificate. The
    // error starts with the German refusal prefix.
    Pop3Session untrusting;
    untrusting.host = u"127.0.0.1"_s;
    untrusting.port = server->port();
    untrusting.user = u"kunde"_s;
    untrusting.password = u"geheim"_s;
    untrusting.timeOut = 10000;
    untrusting.tls = tls;
    EXPECT_TRUE(errorOf([&] { untrusting.connectToServer(); }).startsWith(u"TLS-Verbindung abgelehnt: "_s));
    configure(server->port());
    pop.tls = tls;
    // Trusting the test CA lets the same mode succeed with the fixture's session.
    pop.caCertificates = QSslCertificate::fromPath(ca.ca);
    pop.connectToServer();
    pop.disconnectFromServer();
  }
  // Two connects are expected, one successful login per TLS mode.
  EXPECT_EQ(events, QStringList({u"connect"_s, u"connect"_s}));
}

class Pop3FaultTest : public Pop3Test {
 protected:
  std::unique_ptr<test::FaultServer> server;
  // Replacing the unique_ptr destroys any earlier server before the new scenario starts. The
  // session is then pointed at the new port.
  void start(const QString& scenario) {
    server = std::make_unique<test::FaultServer>(scenario);
    ASSERT_GT(server->port(), 0);
    configure(server->port());
  }
  QString log() { return server->log(); }
};

// With no password and no handler, the session fails before opening a socket. The error is
// "Authentication failed" rather than "Connection refused".
TEST_F(Pop3FaultTest, MissingCredentialsWithoutHandlerFailBeforeConnecting) {
  configure(test::closedPort());
  pop.password.clear();
  EXPECT_EQ(errorOf([&] { pop.connectToServer(); }), u"Authentication failed"_s);  // not "Connection refused"

  // "S:" lines are sent by the server, and "C:" lines are what it expects from the client. The
  // scenario's PASS line has an empty argument.
  start(u"S: +OK ready\nC: USER kunde\nS: +OK\nC: PASS \nS: +OK\nC: STAT\nS: +OK 0 0\nC: QUIT\nS: +OK bye\n"_s);
  pop.password.clear();
  // The handler claims to have handled it without setting a password. The session then sends PASS
  // with the empty value the scenario expects.
  pop.onAuthenticationNeeded = [](bool& handled) { handled = true; };  // but leaves the password empty
  pop.connectToServer();
  pop.disconnectFromServer();
  // The log has no MISMATCH only if every client line matched the scenario.
  EXPECT_FALSE(log().contains(u"MISMATCH"_s)) << log().toStdString();
}

TEST_F(Pop3FaultTest, StatRefusedStillReportsTheLoginAndClosesAndQuitRefusedRaisesAfterClosing) {
  start(u"S: +OK ready\nC: USER kunde\nS: +OK\nC: PASS geheim\nS: +OK\nC: STAT\nS: -ERR no stat\nC: QUIT\nS: +OK\n"_s);
  // A refused STAT raises the raw reply, CR LF included. The login itself already counted, so
  // onConnect fired once, and the connection is closed.
  EXPECT_EQ(errorOf([&] { pop.connectToServer(); }), u"-ERR no stat\r\n"_s);
  EXPECT_EQ(events, QStringList{u"connect"_s});
  EXPECT_FALSE(pop.connected);

  start(u"S: +OK ready\nC: USER kunde\nS: +OK\nC: PASS geheim\nS: +OK\nC: STAT\nS: +OK 0 0\nC: QUIT\nS: -ERR stay\n"_s);
  pop.connectToServer();
  // A refused QUIT still leaves the session closed, then raises the reply.
  EXPECT_EQ(errorOf([&] { pop.disconnectFromServer(); }), u"-ERR stay\r\n"_s);
  EXPECT_FALSE(pop.connected);
}

TEST_F(Pop3FaultTest, ATimeOutWaitingForPassClosesTheConnection) {
  // The server never answers PASS and reads on: whatever the client sends after it, up to its
  // close, is in the log.
  start(u"S: +OK ready\nC: USER kunde\nS: +OK\nC: PASS geheim\n"_s);
  // A one-second wait with report level 8 makes the session emit the "Timer Triggered" status that
  // is checked below.
  pop.timeOut = 1000;
  pop.reportLevel = 8;
  // Replaces configure's first-word handler so that whole reports are kept.
  pop.onStatus = [this](SockSession*, const QString& text) { reports << text; };
  EXPECT_EQ(errorOf([&] { pop.connectToServer(); }), u"Socket readln aborted"_s);
  EXPECT_TRUE(pop.timedOut);
  EXPECT_TRUE(reports.contains(u"Timer Triggered"_s)) << reports.join(u" | "_s).toStdString();
  EXPECT_FALSE(pop.connected);
  // No connect event, because the login never completed.
  EXPECT_TRUE(events.isEmpty());
  // The server's read ended at the client's close, not at the server's own limit.
  const QString log = this->log();
  // END closes the server's log. "Timeout" would mean the server gave up first, not the client.
  EXPECT_TRUE(log.endsWith(u"END\n"_s)) << log.toStdString();
  EXPECT_FALSE(log.contains(u"Timeout"_s)) << log.toStdString();
  EXPECT_FALSE(log.contains(u"QUIT"_s)) << "a time-out closes without QUIT: " << log.toStdString();
}

}  // namespace
}  // namespace kalmora
