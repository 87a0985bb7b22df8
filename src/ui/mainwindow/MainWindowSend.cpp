// The send commands of the window: "Nachricht senden" (F4) with the status window, and the
// guard that keeps the group and its cursor still while a run walks them.
//
// A run works on the window's thread and lets the window process input between recipients and
// while it waits for the server. The send commands themselves are disabled meanwhile; every
// other command that would close, replace, empty, re-sort or edit the group, or close the
// window, is refused with a message, and the grid shows the group without editing it.
#include <QAction>
#include <QScopeGuard>
#include <optional>

#include "core/dialup/RasApi.h"
#include "core/dispatch/Dispatcher.h"
#include "core/platform/ports.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/mainwindow/WindowSendPort.h"
#include "ui/sendstatus/StatusWindow.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {
const QString kDispatchRunning =
    u"Es läuft gerade ein Versand. Warten Sie sein Ende ab, oder brechen Sie ihn im Fenster "
    "„Versand-Status“ mit „Abbrechen“ ab."_s;
}  // namespace

void MainWindow::createDispatch() {
  ras_ = std::make_unique<LinuxRasApi>();
  sendPort_ = std::make_unique<WindowSendPort>(*this);
  statusWindow_ = new StatusWindow(this);
  dispatcher_ = std::make_unique<Dispatcher>(DispatchPorts{settings_, prompter_, statusWindow_->sink(), clock_,
                                                           *sendPort_, group_, folders_.programDir, *ras_, *mapi_});
  connect(statusWindow_, &StatusWindow::cancelClicked, this, guarded([this] {
            if (sending()) dispatcher_->requestCancel();
          }));
  recipientPage_->setCommandGate([this] { return refusedWhileSending(); });
}

bool MainWindow::sending() const { return dispatcher_->running(); }

bool MainWindow::refusedWhileSending() {
  if (!sending()) return false;
  prompter_.warning(kDispatchRunning);
  return true;
}

// The error that ends a run reaches the command boundary after the clean-up has run. The
// dispatcher knows whether a command runs; the recipient page is locked around it.
void MainWindow::runSendCommand(const std::function<void()>& command) {
  recipientPage_->setSending(true);
  const auto done = qScopeGuard([this] { recipientPage_->setSending(false); });
  command();
}

void MainWindow::sendMessage() {
  if (!groupOpen_ || sending()) return;
  runSendCommand([this] { dispatcher_->send(); });
}

void MainWindow::sendTestMail() {
  if (!groupOpen_ || sending()) return;
  runSendCommand([this] { dispatcher_->sendTestMail(); });
}

// The folder is chosen first; after the run the desktop shows it. The chooser starts where the
// last dry run of this session wrote, the first time in the program folder.
void MainWindow::sendToFolder() {
  if (!groupOpen_ || sending()) return;
  const std::optional<QString> folder =
      prompter_.chooseFolder(dryRunFolder_.isEmpty() ? folders_.programDir : dryRunFolder_, true);
  if (!folder || folder->isEmpty()) return;
  dryRunFolder_ = *folder;
  int written = 0;
  runSendCommand([&] { written = dispatcher_->sendToFolder(*folder); });
  if (written > 0) shell_.openDocument(*folder);
}

}  // namespace kalmora
