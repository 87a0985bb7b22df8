// One SMTP session sending composed 2 KB mails over one connection to Postfix's smtp-sink on
// loopback, against Postfix's smtp-source sending to the same sink. Rounds alternate between the
// two, and the ratio compares medians of mails per second. Three settings: the sink without
// PIPELINING (-p), the sink with it, and both processes pinned to CPU 0 (where CPU cost decides).
//
// Usage: bench_smtp [--mails N] [--rounds R] [--glib]     (defaults 20000 and 3)
// Without --glib the process runs Qt's plain Unix event dispatcher, as a headless sender can: the
// GLib dispatcher costs three more system calls a round trip (wake-ups through an eventfd).
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "net/SmtpSession.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int freePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

QStringList pinned(bool pin, const QString& program, const QStringList& args, QString& exe) {
  if (!pin) {
    exe = program;
    return args;
  }
  exe = u"taskset"_s;
  return QStringList{u"-c"_s, u"0"_s, program} + args;
}

class Sink {
 public:
  Sink(bool pipelining, bool pin) : port_(freePort()) {
    QStringList args;
    if (geteuid() == 0) args << u"-u"_s << u"nobody"_s;
    if (!pipelining) args << u"-p"_s;
    args << u"127.0.0.1:%1"_s.arg(port_) << u"256"_s;
    QString exe;
    args = pinned(pin, u"/usr/sbin/smtp-sink"_s, args, exe);
    process_.start(exe, args);
    process_.waitForStarted(10000);
    for (int i = 0; i < 100; ++i) {  // up to 10 s for the port to answer
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
      if (probe.waitForConnected(100)) return;
      QThread::msleep(100);
    }
    std::fprintf(stderr, "smtp-sink did not start\n");
    std::exit(1);
  }
  ~Sink() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }

 private:
  QProcess process_;
  int port_;
};

QStringList bodyLines() {
  QStringList lines;
  const QString line = u"Sehr geehrte Kundin, sehr geehrter Kunde, hier kommt unser Angebot fuer Sie."_s;
  for (int size = 0; size < 1900; size += line.size() + 2) lines << line;
  return lines;
}

double runOurs(int port, int mails) {
  kalmora::TSmtpSession smtp;
  smtp.Host = u"127.0.0.1"_s;
  smtp.Port = port;
  smtp.UserID = u"bench.local"_s;
  smtp.TimeOut = 30000;
  smtp.ClearParams = false;
  kalmora::TMailRecord& m = smtp.MailRecord;
  m.FromName = u"Kalmora Bench"_s;
  m.FromAddress = u"bench@example.org"_s;
  m.ToAddress = {u"kunde@example.org"_s};
  m.Subject = u"Angebot"_s;
  m.LocalProgram = u"Kalmora"_s;
  m.Body = bodyLines();
  smtp.Connect();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < mails; ++i) smtp.SendMail();
  const double seconds = timer.nsecsElapsed() / 1e9;
  smtp.Disconnect();
  return mails / seconds;
}

double runSource(int port, int mails, bool pin) {
  QString exe;
  const QStringList args = pinned(
      pin, u"/usr/sbin/smtp-source"_s,
      {u"-s"_s, u"1"_s, u"-d"_s, u"-m"_s, QString::number(mails), u"-l"_s, u"1900"_s, u"127.0.0.1:%1"_s.arg(port)},
      exe);
  QProcess p;
  QElapsedTimer timer;
  timer.start();
  p.start(exe, args);
  if (!p.waitForFinished(600000) || p.exitCode() != 0) {
    std::fprintf(stderr, "smtp-source failed: %s\n", p.readAllStandardError().constData());
    std::exit(1);
  }
  return mails / (timer.nsecsElapsed() / 1e9);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long maxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void compare(const char* name, bool pipelining, bool pin, int mails, int rounds) {
  if (pin) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  Sink sink(pipelining, pin);
  std::vector<double> ours;
  std::vector<double> peer;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(runOurs(sink.port(), mails));
    peer.push_back(runSource(sink.port(), mails, pin));
    std::printf("  %s round %d: Kalmora %.0f mails/s, smtp-source %.0f mails/s\n", name, r + 1, ours.back(),
                peer.back());
    std::fflush(stdout);
  }
  std::printf("ratio %s: Kalmora / smtp-source = %.2f (medians %.0f / %.0f mails/s)\n", name,
              median(ours) / median(peer), median(ours), median(peer));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool glib = false;
  for (int i = 1; i < argc; ++i) glib = glib || std::strcmp(argv[i], "--glib") == 0;
  if (!glib) qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  int mails = 20000;
  int rounds = 3;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == u"--mails"_s) mails = args[i + 1].toInt();
    if (args[i] == u"--rounds"_s) rounds = std::max(1, args[i + 1].toInt());
  }
  std::printf("%d mails of about 2 KB per round, %d rounds, %s event dispatcher\n", mails, rounds,
              glib ? "GLib" : "Unix");
  {
    // Peak memory must not grow with the number of mails: a short run, then a long one.
    Sink sink(false, false);
    runOurs(sink.port(), mails / 10);
    const long shortRun = maxRssKb();
    runOurs(sink.port(), mails);
    std::printf("peak memory: %ld KB after %d mails, %ld KB after %d more\n", shortRun, mails / 10, maxRssKb(), mails);
  }
  compare("no pipelining (-p)", false, false, mails, rounds);
  compare("pipelining", true, false, mails, rounds);
  compare("no pipelining, pinned to CPU 0", false, true, mails, rounds);
  compare("pipelining, pinned to CPU 0", true, true, mails, rounds);
  return 0;
}
