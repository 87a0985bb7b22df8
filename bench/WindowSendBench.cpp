// "Nachricht senden" in the main window (offscreen, the status window shown) over a group of
// recipients into Postfix's smtp-sink, against `kalmora-cli send` over the same group, message
// and settings into the same sink. Rounds alternate between the two; the ratio compares medians
// of mails per second. The window's repainting and event processing must not be what limits a
// run: the goal is at least 0.9.
//
// Usage: bench_window_send [--mails N] [--rounds R]   (defaults 10000 and 3)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>
#include <vector>

#include "DispatchBenchData.h"
#include "PostfixPeers.h"
#include "core/dispatch/Dispatcher.h"
#include "core/message/MessageFile.h"
#include "core/platform/NoDialogPrompter.h"
#include "core/rtf/RtfWriter.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/messageview/MessageView.h"

using namespace Qt::Literals::StringLiterals;
using namespace kalmora;
using namespace bench;

namespace {

class NoShell final : public Shell {
 public:
  bool openDocument(const QString&) override { return true; }
  bool openTextFile(const QString&) override { return true; }
  bool startMail(const QString&) override { return true; }
};

const QString kSubject = u"Ihr Angebot, [Vorname]"_s;

double cliSend(const QString& programDir, const QString& message, const QString& group, int mails) {
  QProcess cli;
  cli.setStandardOutputFile(QProcess::nullDevice());
  cli.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  cli.start(QString::fromUtf8(KALMORA_CLI), {u"send"_s, programDir, u"--message"_s, message, u"--group"_s, group});
  if (!cli.waitForFinished(1800000) || cli.exitCode() != 0) {
    std::fprintf(stderr, "kalmora-cli send failed (exit %d)\n", cli.exitCode());
    std::exit(1);
  }
  return mails / (timer.nsecsElapsed() / 1e9);
}

double windowSend(MainWindow& window, int mails) {
  QElapsedTimer timer;
  timer.start();
  window.sendMessage();
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (window.dispatcher().lastOutcome != RunOutcome::Sent) {
    std::fprintf(stderr, "the window's send command did not send every mail\n");
    std::exit(1);
  }
  return mails / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int mails = 10000;
  int rounds = 3;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == u"--mails"_s) mails = std::max(1, args[i + 1].toInt());
    if (args[i] == u"--rounds"_s) rounds = std::max(1, args[i + 1].toInt());
  }
  QTemporaryDir dir;
  const QString programDir = dir.filePath(u"Kalmora"_s) + u'/';
  for (const QString& sub : {u"Nachrichten"_s, u"Empfänger"_s, u"tmp"_s}) QDir(programDir).mkpath(sub);
  const QString group = makeDispatchGroup(programDir + u"Empfänger"_s, mails);
  Sink sink(true);

  Message message;
  message.subject = kSubject;
  QTextDocument body;
  body.setPlainText(dispatchBodyText());
  message.bodyRtf = RtfWriter::write(body);
  const QString messagePath = programDir + u"Nachrichten/Angebot.kbr"_s;
  MessageFile::save(messagePath, message);
  Settings settings;
  configureSend(settings, programDir, sink.port());
  settings.setText(Key::StartMessage, messagePath);
  settings.setText(Key::StartGroup, group);
  settings.save(programDir + u"Kalmora.ini"_s);

  QuietPrompter prompter;
  NoShell shell;
  SystemClock clock;
  MainWindow window(WorkingFolders::forProgram(programDir, programDir + u"tmp"_s), prompter, shell, clock);
  window.show();
  window.openGroup(group);
  configureSend(window.settings(), programDir, sink.port());
  window.messageView()->subjectField()->setText(kSubject);
  window.messageView()->bodyEditor()->setPlainText(dispatchBodyText());

  std::printf("send command over %d recipients (2 KB body, 10 fields, log on, PIPELINING), %d rounds\n", mails, rounds);
  // The first run of each side warms the caches (group file, fonts, the status window's first
  // showing) and is not counted.
  windowSend(window, mails);
  cliSend(programDir, messagePath, group, mails);
  std::vector<double> ours, peer, ratios;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(windowSend(window, mails));
    peer.push_back(cliSend(programDir, messagePath, group, mails));
    ratios.push_back(ours.back() / peer.back());
    std::printf("  round %d: window %.0f mails/s, kalmora-cli %.0f mails/s (%.2f)\n", r + 1, ours.back(), peer.back(),
                ratios.back());
    std::fflush(stdout);
  }
  // Each round's two runs follow each other, so the median of the rounds' ratios is the figure
  // least moved by other work on the machine.
  std::printf(
      "ratio window / kalmora-cli send = %.2f (median of the rounds; medians %.0f / %.0f mails/s; goal >= 0.9)\n",
      median(ratios), median(ours), median(peer));
  return 0;
}
