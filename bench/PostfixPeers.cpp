/*
 * Runs Postfix's smtp-sink and smtp-source as child processes, optionally pinned to CPU 0 through
 * taskset, and supplies median, CPU-time and peak-memory helpers. A Sink reserves a free loopback
 * port, starts the sink on it and polls until it accepts connections. Its destructor stops the
 * sink. runSource then sends to that port and reports mails per second.
 */
#include "PostfixPeers.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace bench {

namespace {

// Port 0 asks the system for an unused port. The server closes when it goes out of scope, which
// leaves the port for the sink.
int freePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

// Starts the program, under taskset on CPU 0 when pinned.
void start(QProcess& process, bool pin, const QString& program, const QStringList& args) {
  if (pin)
    process.start(u"taskset"_s, QStringList{u"-c"_s, u"0"_s, program} + args);
  else
    process.start(program, args);
}

}  // namespace

Sink::Sink(bool pipelining, bool pin) : port_(freePort()) {
  QStringList args;
  // When running as root, the sink is told to run as the user nobody.
  if (geteuid() == 0) args << u"-u"_s << u"nobody"_s;
  if (!pipelining) args << u"-p"_s;
  args << u"127.0.0.1:%1"_s.arg(port_) << u"256"_s;
  start(process_, pin, u"/usr/sbin/smtp-sink"_s, args);
  process_.waitForStarted(10000);
  for (int i = 0; i < 100; ++i) {  // up to 10 s for the port to answer
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
    // Returns as soon as one probe connects. Otherwise the process exits below.
    if (probe.waitForConnected(100)) return;
    QThread::msleep(100);
  }
  std::fprintf(stderr, "smtp-sink did not start\n");
  std::exit(1);
}

Sink::~Sink() {
  process_.terminate();
  // Sends a terminate request first, kills after 5 s, then waits again to reap the process.
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(5000);
}

double runSource(int port, int mails, qint64 bytes, bool pin) {
  QProcess p;
  QElapsedTimer timer;
  timer.start();
  start(p, pin, u"/usr/sbin/smtp-source"_s,
        {u"-s"_s, u"1"_s, u"-d"_s, u"-m"_s, QString::number(mails), u"-l"_s, QString::number(bytes),
         u"127.0.0.1:%1"_s.arg(port)});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) {
    std::fprintf(stderr, "smtp-source failed: %s\n", p.readAllStandardError().constData());
    std::exit(1);
  }
  // The rate includes process startup. For example, 20000 mails in 4 s gives 5000.
  return mails / (timer.nsecsElapsed() / 1e9);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // With an even count this takes the upper middle: {1,2,3,4} gives 3.
  return values[values.size() / 2];
}

double cpuMicros(bool children) {
  rusage usage{};
  getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
  const auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

long maxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace bench
