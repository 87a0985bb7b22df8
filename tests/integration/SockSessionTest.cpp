// The socket layer on its own, against the scripted fault server: reply numbers, report levels,
// large writes, writes the server does not take, cancel, events during fast replies and the
// server's close.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>

#include "TestServers.h"
#include "core/net/SockSession.h"
#include "core/net/SocketErrors.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

class SockSessionTest : public ::testing::Test {
 protected:
  std::unique_ptr<test::FaultServer> server;
  SockSession session;
  QStringList reports;

  void start(const QString& scenario) {
    server = std::make_unique<test::FaultServer>(scenario);
    ASSERT_GT(server->port(), 0);
    session.host = u"127.0.0.1"_s;
    session.port = server->port();
    session.timeOut = 10000;
    session.onStatus = [this](SockSession*, const QString& text) { reports << text; };
  }
};

TEST_F(SockSessionTest, ReplyNumbersAndReportLevels) {
  start(u"C: NOOP\nS: 250 fine\nC: NOOP\nS: +OK pop style\nC: NOOP\nS: 2500000000000 big\nC: NOOP\nS: hello\n"_s);
  session.reportLevel = 1;
  session.connectToServer();
  EXPECT_EQ(session.transaction(u"NOOP"_s), u"250 fine\r\n"_s);
  EXPECT_EQ(session.replyNumber, 250);
  session.reportLevel = 0;
  session.transaction(u"NOOP"_s);
  EXPECT_EQ(session.replyNumber, 0);
  session.reportLevel = 8;
  session.transaction(u"NOOP"_s);  // ten digits at most, kept in 16 bits
  EXPECT_EQ(session.replyNumber, int(quint16(2500000000LL)));
  session.reportLevel = 4;
  session.transaction(u"NOOP"_s);
  EXPECT_EQ(session.replyNumber, 0);
  session.disconnectFromServer();
  EXPECT_EQ(reports.first(), u"250 fine\r\n"_s) << "level 1: only the reply lines";
  EXPECT_FALSE(reports.contains(u"+OK pop style\r\n"_s)) << "level 0 reports nothing";
  EXPECT_TRUE(reports.contains(u"Transaction"_s) && reports.contains(u"ReadLn"_s)) << "level 8: every step";
  const QStringList level4 = reports.mid(reports.lastIndexOf(u"2500000000000 big\r\n"_s) + 1);
  EXPECT_EQ(level4, QStringList({u"Sending Buffer"_s, u"hello\r\n"_s, u"Request Close Socket"_s}));
}

TEST_F(SockSessionTest, ALongWriteGoesOutAsAStreamWithPacketEvents) {
  start(u"C: x{69998}\nS: 250 got it\n"_s);
  session.connectToServer();
  int packets = 0;
  session.onPacketSent = [&](SockSession* s) {
    ++packets;
    EXPECT_EQ(s->bytesTotal, 70000);
  };
  session.writeLine(QString(69998, u'x'));
  EXPECT_EQ(packets, 2);  // 65,536 bytes, then the rest
  EXPECT_EQ(session.bytesSent, 70000);
  EXPECT_EQ(session.readLine(), u"250 got it\r\n"_s);
  session.disconnectFromServer();
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s));
}

TEST_F(SockSessionTest, CancelEndsAWaitingReadWithoutTimedOut) {
  start(u"SLEEP 3\n"_s);
  session.connectToServer();
  QTimer::singleShot(300, [&] { session.cancel(); });
  try {
    session.readLine();
    FAIL() << "ReadLn returned without a line";
  } catch (const EAbortError& e) {
    EXPECT_EQ(e.message(), u"Socket readln aborted"_s);
  }
  EXPECT_FALSE(session.timedOut);
  EXPECT_FALSE(session.canceled) << "the abort error clears Canceled";
  EXPECT_TRUE(session.connected) << "the session stays usable";
  session.disconnectFromServer();
}

TEST_F(SockSessionTest, TheServersCloseEndsTheSession) {
  // Closed once the client has connected and spoken, with the line before it still unread.
  start(u"S: 220 one line then gone\nC: NOOP\nCLOSE\n"_s);
  int disconnects = 0;
  session.onDisconnect = [&](SockSession*) { ++disconnects; };
  session.connectToServer();
  session.writeLine(u"NOOP"_s);
  EXPECT_EQ(session.readLine(), u"220 one line then gone\r\n"_s) << "what came before the close is kept";
  EXPECT_THROW(session.readLine(), ESockError);
  EXPECT_FALSE(session.connected);
  EXPECT_EQ(disconnects, 1);
  EXPECT_THROW(session.writeLine(u"NOOP"_s), ESockError);
  EXPECT_THROW(session.checkConnection(), Error);
  bool asked = false;
  session.onConnectionRequired = [&](bool& handled) { asked = handled = true; };  // but does not connect
  EXPECT_THROW(session.checkConnection(), Error);
  EXPECT_TRUE(asked);
}

// More than the kernel buffers on both ends hold: the send waits until the server reads again.
constexpr int kBeyondSocketBuffers = 16 * 1024 * 1024;

TEST_F(SockSessionTest, AWriteTheServerDoesNotTakeYetWaitsAndArrivesWhole) {
  start(u"SLEEP 1\nC: (ab){%1}\nS: 250 got it\n"_s.arg(kBeyondSocketBuffers / 2 - 1));
  session.connectToServer();
  QString text;
  text.reserve(kBeyondSocketBuffers);
  for (int i = 0; i < kBeyondSocketBuffers / 2 - 1; ++i) text += u"ab"_s;
  session.writeLine(text);
  EXPECT_EQ(session.bytesSent, kBeyondSocketBuffers);
  EXPECT_EQ(session.readLine(), u"250 got it\r\n"_s);
  session.disconnectFromServer();
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s));
}

TEST_F(SockSessionTest, CancelEndsAWriteTheServerDoesNotTakeAndANewConnectionWorks) {
  start(u"SLEEP 5\n"_s);
  session.connectToServer();
  QTimer::singleShot(300, [&] { session.cancel(); });
  try {
    session.writeLine(QString(kBeyondSocketBuffers, u'x'));
    FAIL() << "the write ended without the cancel";
  } catch (const EAbortError& e) {
    EXPECT_EQ(e.message(), u"Socket send aborted"_s);
  }
  EXPECT_LT(session.bytesSent, session.bytesTotal);
  EXPECT_FALSE(session.canceled);
  session.disconnectFromServer();
  EXPECT_FALSE(session.connected);

  // Nothing of the broken write may reach the next connection.
  start(u"C: NOOP\nS: 250 fresh\n"_s);
  session.connectToServer();
  EXPECT_EQ(session.transaction(u"NOOP"_s), u"250 fresh\r\n"_s);
  session.disconnectFromServer();
  const QString log = server->log();
  EXPECT_TRUE(log.startsWith(u"C: NOOP\n"_s)) << log.toStdString();
  EXPECT_FALSE(log.contains(u"MISMATCH"_s) || log.contains(u"EXTRA"_s)) << log.toStdString();
}

// A session whose Abort also closes the connection (as the POP3 session's does, which its
// time-out calls): a send that waits for the server ends as an abort, not as a socket failure,
// and leaves Canceled clear for the next connection.
TEST_F(SockSessionTest, AnAbortThatClosesEndsAWaitingWriteAsAnAbort) {
  struct ClosingSession : SockSession {
    void abort() override {
      cancel();
      if (connected) disconnectFromServer();
    }
  } closing;
  start(u"SLEEP 5\n"_s);
  closing.host = session.host;
  closing.port = session.port;
  closing.connectToServer();
  QTimer::singleShot(300, [&] { closing.abort(); });
  try {
    closing.writeLine(QString(kBeyondSocketBuffers, u'x'));
    FAIL() << "the write ended without the abort";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.message(), u"Socket send aborted"_s);
  }
  EXPECT_FALSE(closing.canceled);
  EXPECT_FALSE(closing.connected);
}

// A server that answers at once must not starve the event loop: the time-out timer, a cancel
// button and repaints depend on it.
TEST_F(SockSessionTest, EventsAreProcessedWhileAFastServerAnswers) {
  constexpr int kExchanges = 5000;
  QString scenario;
  for (int i = 0; i < kExchanges; ++i) scenario += u"C: NOOP\nS: 250 ok\n"_s;
  start(scenario);
  session.connectToServer();
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  int exchanges = 0;
  while (!fired && exchanges < kExchanges) {
    ASSERT_EQ(session.transaction(u"NOOP"_s), u"250 ok\r\n"_s);
    ++exchanges;
  }
  EXPECT_TRUE(fired) << "no event was processed in " << exchanges << " exchanges";
  EXPECT_LT(exchanges, kExchanges);
  session.disconnectFromServer();
}

// The sockets this process holds (Linux: /proc/self/fd); -1 where that cannot be seen.
int openSockets() {
  QDir fds(u"/proc/self/fd"_s);
  if (!fds.exists()) return -1;
  int count = 0;
  for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    if (fd.symLinkTarget().contains(u"socket:["_s)) ++count;
  }
  return count;
}

// A plain connection works on a duplicate of the socket's descriptor: every way a connection
// ends must close it, or each mail of a long run costs one descriptor.
TEST_F(SockSessionTest, EveryEndOfAConnectionReleasesItsSocket) {
  if (openSockets() < 0) GTEST_SKIP() << "no /proc/self/fd";
  const struct {
    const char* name;
    QString scenario;
    std::function<void(SockSession&)> run;
  } cases[] = {
      {"disconnect", u"C: NOOP\nS: 250 ok\n"_s,
       [](SockSession& s) {
         s.connectToServer();
         s.transaction(u"NOOP"_s);
         s.disconnectFromServer();
       }},
      {"server's close", u"S: 220 bye\nC: NOOP\nCLOSE\n"_s,
       [](SockSession& s) {
         s.connectToServer();
         s.writeLine(u"NOOP"_s);
         s.readLine();
         EXPECT_THROW(s.readLine(), ESockError);
       }},
      {"session destroyed while connected", u"C: NOOP\nS: 250 ok\n"_s,
       [this](SockSession&) {
         SockSession other;
         other.host = session.host;
         other.port = session.port;
         other.connectToServer();
         other.transaction(u"NOOP"_s);
       }},
      {"cancelled write, then disconnect", u"SLEEP 3\n"_s,
       [](SockSession& s) {
         s.connectToServer();
         QTimer::singleShot(100, [&] { s.cancel(); });
         EXPECT_THROW(s.writeLine(QString(kBeyondSocketBuffers, u'x')), EAbortError);
         s.disconnectFromServer();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.scenario);
    const int before = openSockets();
    c.run(session);
    EXPECT_FALSE(session.connected);
    EXPECT_EQ(openSockets(), before);
  }
}

TEST(SockSessionErrors, WinsockTexts) {
  EXPECT_EQ(winsockErrorText(10061), u"10061:Connection refused"_s);
  EXPECT_EQ(winsockErrorText(11001), u"11001:Host not found"_s);
  EXPECT_EQ(winsockErrorText(12345), u"Unknown Error No. 12345"_s);
  EXPECT_EQ(SockSession::socketErrorCode(QAbstractSocket::ConnectionRefusedError), 10061);
  EXPECT_EQ(SockSession::socketErrorCode(QAbstractSocket::HostNotFoundError), 11001);
  // The plain connection's system calls report errno values.
  const std::pair<int, int> errnoCodes[] = {
      {ECONNREFUSED, 10061}, {ECONNRESET, 10054},  {EPIPE, 10057},   {ETIMEDOUT, 10060},
      {EHOSTUNREACH, 10065}, {ENETUNREACH, 10051}, {ENOBUFS, 10055}, {EPROTO, 10053},
  };
  for (const auto& [error, code] : errnoCodes) EXPECT_EQ(winsockErrorCodeForErrno(error), code) << error;
}

}  // namespace
}  // namespace kalmora
