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
    session.Host = u"127.0.0.1"_s;
    session.Port = server->port();
    session.TimeOut = 10000;
    session.OnStatus = [this](SockSession*, const QString& text) { reports << text; };
  }
};

TEST_F(SockSessionTest, ReplyNumbersAndReportLevels) {
  start(u"C: NOOP\nS: 250 fine\nC: NOOP\nS: +OK pop style\nC: NOOP\nS: 2500000000000 big\nC: NOOP\nS: hello\n"_s);
  session.ReportLevel = 1;
  session.Connect();
  EXPECT_EQ(session.Transaction(u"NOOP"_s), u"250 fine\r\n"_s);
  EXPECT_EQ(session.ReplyNumber, 250);
  session.ReportLevel = 0;
  session.Transaction(u"NOOP"_s);
  EXPECT_EQ(session.ReplyNumber, 0);
  session.ReportLevel = 8;
  session.Transaction(u"NOOP"_s);  // ten digits at most, kept in 16 bits
  EXPECT_EQ(session.ReplyNumber, int(quint16(2500000000LL)));
  session.ReportLevel = 4;
  session.Transaction(u"NOOP"_s);
  EXPECT_EQ(session.ReplyNumber, 0);
  session.Disconnect();
  EXPECT_EQ(reports.first(), u"250 fine\r\n"_s) << "level 1: only the reply lines";
  EXPECT_FALSE(reports.contains(u"+OK pop style\r\n"_s)) << "level 0 reports nothing";
  EXPECT_TRUE(reports.contains(u"Transaction"_s) && reports.contains(u"ReadLn"_s)) << "level 8: every step";
  const QStringList level4 = reports.mid(reports.lastIndexOf(u"2500000000000 big\r\n"_s) + 1);
  EXPECT_EQ(level4, QStringList({u"Sending Buffer"_s, u"hello\r\n"_s, u"Request Close Socket"_s}));
}

TEST_F(SockSessionTest, ALongWriteGoesOutAsAStreamWithPacketEvents) {
  start(u"C: x{69998}\nS: 250 got it\n"_s);
  session.Connect();
  int packets = 0;
  session.OnPacketSent = [&](SockSession* s) {
    ++packets;
    EXPECT_EQ(s->BytesTotal, 70000);
  };
  session.Writeln(QString(69998, u'x'));
  EXPECT_EQ(packets, 2);  // 65,536 bytes, then the rest
  EXPECT_EQ(session.BytesSent, 70000);
  EXPECT_EQ(session.ReadLn(), u"250 got it\r\n"_s);
  session.Disconnect();
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s));
}

TEST_F(SockSessionTest, CancelEndsAWaitingReadWithoutTimedOut) {
  start(u"SLEEP 3\n"_s);
  session.Connect();
  QTimer::singleShot(300, [&] { session.Cancel(); });
  try {
    session.ReadLn();
    FAIL() << "ReadLn returned without a line";
  } catch (const EAbortError& e) {
    EXPECT_EQ(e.message(), u"Socket readln aborted"_s);
  }
  EXPECT_FALSE(session.TimedOut);
  EXPECT_FALSE(session.Canceled) << "the abort error clears Canceled";
  EXPECT_TRUE(session.Connected) << "the session stays usable";
  session.Disconnect();
}

TEST_F(SockSessionTest, TheServersCloseEndsTheSession) {
  // Closed once the client has connected and spoken, with the line before it still unread.
  start(u"S: 220 one line then gone\nC: NOOP\nCLOSE\n"_s);
  int disconnects = 0;
  session.OnDisconnect = [&](SockSession*) { ++disconnects; };
  session.Connect();
  session.Writeln(u"NOOP"_s);
  EXPECT_EQ(session.ReadLn(), u"220 one line then gone\r\n"_s) << "what came before the close is kept";
  EXPECT_THROW(session.ReadLn(), ESockError);
  EXPECT_FALSE(session.Connected);
  EXPECT_EQ(disconnects, 1);
  EXPECT_THROW(session.Writeln(u"NOOP"_s), ESockError);
  EXPECT_THROW(session.CheckConnection(), Error);
  bool asked = false;
  session.OnConnectionRequired = [&](bool& handled) { asked = handled = true; };  // but does not connect
  EXPECT_THROW(session.CheckConnection(), Error);
  EXPECT_TRUE(asked);
}

// More than the kernel buffers on both ends hold: the send waits until the server reads again.
constexpr int kBeyondSocketBuffers = 16 * 1024 * 1024;

TEST_F(SockSessionTest, AWriteTheServerDoesNotTakeYetWaitsAndArrivesWhole) {
  start(u"SLEEP 1\nC: (ab){%1}\nS: 250 got it\n"_s.arg(kBeyondSocketBuffers / 2 - 1));
  session.Connect();
  QString text;
  text.reserve(kBeyondSocketBuffers);
  for (int i = 0; i < kBeyondSocketBuffers / 2 - 1; ++i) text += u"ab"_s;
  session.Writeln(text);
  EXPECT_EQ(session.BytesSent, kBeyondSocketBuffers);
  EXPECT_EQ(session.ReadLn(), u"250 got it\r\n"_s);
  session.Disconnect();
  EXPECT_FALSE(server->log().contains(u"MISMATCH"_s));
}

TEST_F(SockSessionTest, CancelEndsAWriteTheServerDoesNotTakeAndANewConnectionWorks) {
  start(u"SLEEP 5\n"_s);
  session.Connect();
  QTimer::singleShot(300, [&] { session.Cancel(); });
  try {
    session.Writeln(QString(kBeyondSocketBuffers, u'x'));
    FAIL() << "the write ended without the cancel";
  } catch (const EAbortError& e) {
    EXPECT_EQ(e.message(), u"Socket send aborted"_s);
  }
  EXPECT_LT(session.BytesSent, session.BytesTotal);
  EXPECT_FALSE(session.Canceled);
  session.Disconnect();
  EXPECT_FALSE(session.Connected);

  // Nothing of the broken write may reach the next connection.
  start(u"C: NOOP\nS: 250 fresh\n"_s);
  session.Connect();
  EXPECT_EQ(session.Transaction(u"NOOP"_s), u"250 fresh\r\n"_s);
  session.Disconnect();
  const QString log = server->log();
  EXPECT_TRUE(log.startsWith(u"C: NOOP\n"_s)) << log.toStdString();
  EXPECT_FALSE(log.contains(u"MISMATCH"_s) || log.contains(u"EXTRA"_s)) << log.toStdString();
}

// A session whose Abort also closes the connection (as the POP3 session's does, which its
// time-out calls): a send that waits for the server ends as an abort, not as a socket failure,
// and leaves Canceled clear for the next connection.
TEST_F(SockSessionTest, AnAbortThatClosesEndsAWaitingWriteAsAnAbort) {
  struct ClosingSession : SockSession {
    void Abort() override {
      Cancel();
      if (Connected) Disconnect();
    }
  } closing;
  start(u"SLEEP 5\n"_s);
  closing.Host = session.Host;
  closing.Port = session.Port;
  closing.Connect();
  QTimer::singleShot(300, [&] { closing.Abort(); });
  try {
    closing.Writeln(QString(kBeyondSocketBuffers, u'x'));
    FAIL() << "the write ended without the abort";
  } catch (const ESockError& e) {
    EXPECT_EQ(e.message(), u"Socket send aborted"_s);
  }
  EXPECT_FALSE(closing.Canceled);
  EXPECT_FALSE(closing.Connected);
}

// A server that answers at once must not starve the event loop: the time-out timer, a cancel
// button and repaints depend on it.
TEST_F(SockSessionTest, EventsAreProcessedWhileAFastServerAnswers) {
  constexpr int kExchanges = 5000;
  QString scenario;
  for (int i = 0; i < kExchanges; ++i) scenario += u"C: NOOP\nS: 250 ok\n"_s;
  start(scenario);
  session.Connect();
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  int exchanges = 0;
  while (!fired && exchanges < kExchanges) {
    ASSERT_EQ(session.Transaction(u"NOOP"_s), u"250 ok\r\n"_s);
    ++exchanges;
  }
  EXPECT_TRUE(fired) << "no event was processed in " << exchanges << " exchanges";
  EXPECT_LT(exchanges, kExchanges);
  session.Disconnect();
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
         s.Connect();
         s.Transaction(u"NOOP"_s);
         s.Disconnect();
       }},
      {"server's close", u"S: 220 bye\nC: NOOP\nCLOSE\n"_s,
       [](SockSession& s) {
         s.Connect();
         s.Writeln(u"NOOP"_s);
         s.ReadLn();
         EXPECT_THROW(s.ReadLn(), ESockError);
       }},
      {"session destroyed while connected", u"C: NOOP\nS: 250 ok\n"_s,
       [this](SockSession&) {
         SockSession other;
         other.Host = session.Host;
         other.Port = session.Port;
         other.Connect();
         other.Transaction(u"NOOP"_s);
       }},
      {"cancelled write, then disconnect", u"SLEEP 3\n"_s,
       [](SockSession& s) {
         s.Connect();
         QTimer::singleShot(100, [&] { s.Cancel(); });
         EXPECT_THROW(s.Writeln(QString(kBeyondSocketBuffers, u'x')), EAbortError);
         s.Disconnect();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.scenario);
    const int before = openSockets();
    c.run(session);
    EXPECT_FALSE(session.Connected);
    EXPECT_EQ(openSockets(), before);
  }
}

TEST(SockSessionErrors, WinsockTexts) {
  EXPECT_EQ(WinsockErrorText(10061), u"10061:Connection refused"_s);
  EXPECT_EQ(WinsockErrorText(11001), u"11001:Host not found"_s);
  EXPECT_EQ(WinsockErrorText(12345), u"Unknown Error No. 12345"_s);
  EXPECT_EQ(SockSession::SocketErrorCode(QAbstractSocket::ConnectionRefusedError), 10061);
  EXPECT_EQ(SockSession::SocketErrorCode(QAbstractSocket::HostNotFoundError), 11001);
  // The plain connection's system calls report errno values.
  const std::pair<int, int> errnoCodes[] = {
      {ECONNREFUSED, 10061}, {ECONNRESET, 10054},  {EPIPE, 10057},   {ETIMEDOUT, 10060},
      {EHOSTUNREACH, 10065}, {ENETUNREACH, 10051}, {ENOBUFS, 10055}, {EPROTO, 10053},
  };
  for (const auto& [error, code] : errnoCodes) EXPECT_EQ(WinsockErrorCodeForErrno(error), code) << error;
}

}  // namespace
}  // namespace kalmora
