// One SMTP session sending composed 2 KB mails over one connection to Postfix's smtp-sink on
// loopback, against Postfix's smtp-source sending to the same sink. Rounds alternate between the
// two, and the ratio compares medians of mails per second. Three settings: the sink without
// PIPELINING (-p), the sink with it, and both processes pinned to CPU 0 (where CPU cost decides).
//
// Usage: bench_smtp [--mails N] [--rounds R] [--glib]     (defaults 20000 and 3)
// Without --glib the process runs Qt's plain Unix event dispatcher, as a headless sender can: the
// GLib dispatcher costs three more system calls a round trip (wake-ups through an eventfd).
#include <sched.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PostfixPeers.h"
#include "core/net/SmtpSession.h"

using namespace Qt::Literals::StringLiterals;
using namespace bench;

namespace {

QStringList bodyLines() {
  QStringList lines;
  const QString line = u"Sehr geehrte Kundin, sehr geehrter Kunde, hier kommt unser Angebot fuer Sie."_s;
  for (int size = 0; size < 1900; size += line.size() + 2) lines << line;
  return lines;
}

double runOurs(int port, int mails) {
  kalmora::SmtpSession smtp;
  smtp.host = u"127.0.0.1"_s;
  smtp.port = port;
  smtp.heloName = u"bench.local"_s;
  smtp.timeOut = 30000;
  smtp.clearParams = false;
  kalmora::MailRecord& m = smtp.mailRecord;
  m.fromName = u"Kalmora Bench"_s;
  m.fromAddress = u"bench@example.org"_s;
  m.toAddress = {u"kunde@example.org"_s};
  m.subject = u"Angebot"_s;
  m.localProgram = u"Kalmora"_s;
  m.body = bodyLines();
  smtp.connectToServer();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < mails; ++i) smtp.sendMail();
  const double seconds = timer.nsecsElapsed() / 1e9;
  smtp.disconnectFromServer();
  return mails / seconds;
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
    peer.push_back(runSource(sink.port(), mails, 1900, pin));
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
