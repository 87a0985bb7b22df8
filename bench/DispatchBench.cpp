// The whole send command over a group of recipients (2 KB plain-text body, 10 fields, no pauses,
// send log on) into Postfix's smtp-sink on loopback, against Postfix's smtp-source sending the same
// number of mails of the same size over one connection to the same sink. Rounds alternate between
// the two; the ratio compares medians of mails per second, with a sink that offers no PIPELINING
// (-p) and with one that does. Then the peak memory of whole send commands over 10,000 and
// 100,000 recipients, each measured in a process of its own.
//
// Usage: bench_dispatch [--mails N] [--rounds R] [--sizes A,B,...]
//        (defaults 10000, 3 and the memory sizes 10000,100000; each further size is compared to the first)
//        bench_dispatch --memory GROUP                     (one send command, prints its peak memory)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "DispatchBenchData.h"
#include "PostfixPeers.h"
#include "core/dialup/RasApi.h"
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/SendWindow.h"
#include "core/mapi/MapiBridge.h"
#include "core/platform/NoDialogPrompter.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;
using namespace kalmora;
using namespace bench;

namespace {

class NoStatus final : public StatusSink {
 public:
  void show() override {}
  void close() override {}
  void setUpperLine(const QString&) override {}
  void setLowerLine(const QString&) override {}
  void setProgress(int, int) override {}
};

// One send command over the whole group into the sink; returns mails per second and the size of
// the last mail.
struct Result {
  double mailsPerSecond;
  qint64 mailBytes;
};

Result sendCommand(const QString& dir, const QString& group, int port) {
  Settings settings;
  configureSend(settings, dir, port);
  QuietPrompter prompter;
  NoStatus status;
  SystemClock clock;
  MessageSendWindow window;
  window.message.subject = u"Ihr Angebot, [Vorname]"_s;
  window.document.setPlainText(dispatchBodyText());
  tablestore::Table table;
  recipients::RecipientHooks hooks(table, prompter);
  hooks.attach();
  recipients::openGroupTable(table, hooks, group);
  window.field = hooks.emailField();
  LinuxRasApi ras;
  NoMapiBridge mapi;
  Dispatcher dispatcher({settings, prompter, status, clock, window, table, dir, ras, mapi});
  QElapsedTimer timer;
  timer.start();
  dispatcher.send();
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (dispatcher.lastOutcome != RunOutcome::Sent) {
    std::fprintf(stderr, "the send command did not send every mail\n");
    std::exit(1);
  }
  qint64 bytes = dispatcher.smtp.composer.body().size() + 2;
  for (const QString& line : dispatcher.smtp.finalHeader.lines) bytes += line.size() + 2;
  return {table.recordCount() / seconds, bytes};
}

// A child process of this program for one send command over the group; its peak memory. The
// group is made beforehand, so the child measures the send command alone.
long memoryOf(const QString& dir, int n) {
  QDir(dir).mkpath(QString::number(n));
  const QString group = makeDispatchGroup(dir + u'/' + QString::number(n), n);
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {u"--memory"_s, group});
  if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
    std::fprintf(stderr, "memory run failed: %s\n", p.readAllStandardError().constData());
    std::exit(1);
  }
  return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLong();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  int mails = 10000;
  int rounds = 3;
  QString memory;
  QList<int> sizes = {10000, 100000};
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == u"--mails"_s) mails = std::max(1, args[i + 1].toInt());
    if (args[i] == u"--rounds"_s) rounds = std::max(1, args[i + 1].toInt());
    if (args[i] == u"--memory"_s) memory = args[i + 1];
    if (args[i] == u"--sizes"_s) {
      sizes.clear();
      for (const QString& size : args[i + 1].split(u',')) sizes << std::max(1, size.toInt());
    }
  }
  QTemporaryDir dir;
  if (!memory.isEmpty()) {
    Sink sink(true);
    sendCommand(dir.path(), memory, sink.port());
    std::printf("%ld\n", maxRssKb());
    return 0;
  }
  std::printf("send command over %d recipients (2 KB body, 10 fields, log on), %d rounds\n", mails, rounds);
  const QString group = makeDispatchGroup(dir.path(), mails);
  for (const bool pipelining : {false, true}) {
    const char* name = pipelining ? "pipelining" : "no pipelining (-p)";
    Sink sink(pipelining);
    std::vector<double> ours, peer;
    for (int r = 0; r < rounds; ++r) {
      // CPU time a mail, the kernel's share of the loopback traffic included.
      const double ourStart = cpuMicros();
      const Result result = sendCommand(dir.path(), group, sink.port());
      const double ourCpu = (cpuMicros() - ourStart) / mails;
      ours.push_back(result.mailsPerSecond);
      const double peerStart = cpuMicros(true);
      peer.push_back(runSource(sink.port(), mails, result.mailBytes));
      const double peerCpu = (cpuMicros(true) - peerStart) / mails;
      std::printf(
          "  %s round %d: Kalmora %.0f mails/s (%.0f us CPU a mail), smtp-source %.0f mails/s (%.0f us) "
          "(%lld bytes a mail)\n",
          name, r + 1, ours.back(), ourCpu, peer.back(), peerCpu, static_cast<long long>(result.mailBytes));
      std::fflush(stdout);
    }
    std::printf("ratio %s: Kalmora / smtp-source = %.2f (medians %.0f / %.0f mails/s; goal %s)\n", name,
                median(ours) / median(peer), median(ours), median(peer), pipelining ? ">= 1.2" : ">= 0.6");
    std::fflush(stdout);
  }
  const long first = memoryOf(dir.path(), sizes.front());
  std::printf("peak memory: %ld KB at %d recipients\n", first, sizes.front());
  for (qsizetype i = 1; i < sizes.size(); ++i) {
    const long peak = memoryOf(dir.path(), sizes[i]);
    std::printf("peak memory: %ld KB at %d recipients (%+.1f %% against %d; goal <= +10 %%)\n", peak, sizes[i],
                100.0 * (peak - first) / first, sizes.front());
  }
  return 0;
}
