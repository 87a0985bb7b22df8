#include "core/dispatch/Dispatcher.h"

#include <QFileInfo>

#include "core/dispatch/ClosingMessages.h"
#include "core/dispatch/MapiRun.h"
#include "core/dispatch/RunThenCleanUp.h"
#include "core/dispatch/SendWindow.h"
#include "core/dispatch/SmtpRun.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

Dispatcher::Dispatcher(DispatchPorts p)
    : sendLog(p.settings),
      ports(std::move(p)),
      dialUp(ports.ras, ports.prompter),
      mapiMail(ports.mapi),
      mapiControl(ports.mapi, ports.prompter),
      merge(ports.clock, ports.settings),
      messageIds(quint64(ports.clock.now().toMSecsSinceEpoch())) {
  smtp.timeOut = 60000;
  dialUp.forceService = false;
  dialUp.timeOut = 60;
  attachSmtpEvents();
  attachPopEvents();
  attachDialUpEvents();
}

Dispatcher::~Dispatcher() = default;

void Dispatcher::requestCancel() {
  if (ports.prompter.confirm(u"Wirklich abbrechen?"_s) != Answer::Yes) return;
  cancelRequested = true;
  ports.status.close();
}

void Dispatcher::showLastSentLfdNr() {
  ports.prompter.information(u"Letzte gesendete LfdNr war: "_s + QString::number(lastSentLfdNr));
}

// The log folder must exist; otherwise the settings page's folder picker offers one. An empty
// folder is never taken as the current one: the log would land wherever the program happens to run.
bool Dispatcher::openLog() {
  QString folder = ports.settings.text(Key::SendLogFolder);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    if (const auto chosen = ports.prompter.chooseFolder(ports.programDir, true)) {
      ports.settings.setText(Key::SendLogFolder, *chosen);
      folder = *chosen;
    }
  }
  return !folder.isEmpty() && QFileInfo(folder).isDir() && sendLog.open(folder);
}

void Dispatcher::startRecipientLoop(bool& gridDetached) {
  tablestore::Table& table = ports.recipients;
  table.disableControls();
  gridDetached = true;
  table.first();
  ports.status.setUpperLine(QString());
  ports.status.setLowerLine(QString());
  ports.status.setProgress(0, table.recordCount());
  ports.status.show();
}

// Marks the command as running for its whole length, on every path.
class Dispatcher::CommandScope {
 public:
  CommandScope(Dispatcher& d, Command command) : d_(d) { d_.command_ = command; }
  ~CommandScope() { d_.command_ = Command::None; }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

 private:
  Dispatcher& d_;
};

void Dispatcher::send() {
  const CommandScope scope(*this, Command::Send);
  lastOutcome = RunOutcome::NotRun;
  if (ports.settings.flag(Key::WriteSendLog)) {
    if (!openLog()) {
      ports.prompter.error(
          u"Das Log-File konnte nicht erstellt werden! Überprüfen Sie die Pfadangabe auf Gültigkeit. "
          "Verarbeitung wird abgebrochen."_s);
      endCommand(false);
      return;
    }
  }
  lockedRun(true, [this] { startRun(); });
}

// The log stays closed, so every line the run writes to it is dropped.
int Dispatcher::sendToFolder(const QString& folder) {
  const CommandScope scope(*this, Command::Folder);
  lastOutcome = RunOutcome::NotRun;
  int written = 0;
  lockedRun(false, [&] {
    SmtpRun run(*this, folder);
    run.sendSmtp();
    written = run.filesWritten();
  });
  return written;
}

void Dispatcher::sendTestMail() {
  tablestore::Table& table = ports.recipients;
  if (!table.active() || table.eof() || table.recordCount() == 0) return;
  const CommandScope scope(*this, Command::TestMail);
  const QString address = ports.settings.text(Key::SenderAddress);
  if (address.isEmpty()) {
    ports.prompter.error(u"Im Setup ist keine Absender-E-Mail-Adresse eingetragen."_s);
    return;
  }
  SendWindow& window = ports.window;
  window.setSendCommandsEnabled(false);
  window.setBodyEditorReading(true);
  runThenCleanUp(
      [&] {
        try {
          SmtpRun(*this).sendTestMail(address);
        } catch (const Error& e) {
          ports.prompter.error(
              u"Die Testmail an %1 konnte nicht gesendet werden: %2"_s.arg(address, e.message().trimmed()));
          return;
        }
        ports.prompter.information(u"Die Testmail an %1 wurde gesendet."_s.arg(address));
      },
      [&] {
        window.setBodyEditorReading(false);
        window.setSendCommandsEnabled(true);
      });
}

// Step 8 of the send command, on every path; the error that ended the command passes afterwards.
void Dispatcher::endCommand(bool endLine) {
  SendWindow& window = ports.window;
  window.setBodyEditorReading(false);
  try {
    if (endLine && ports.settings.flag(Key::WriteSendLog) && sendLog.isOpen()) {
      sendLog.write(u"Versandende: "_s + SendLog::stamp(ports.clock));
    }
  } catch (...) {
    sendLog.close();
    window.setSendCommandsEnabled(true);
    throw;
  }
  sendLog.close();
  window.setSendCommandsEnabled(true);
}

// A run for the server starts "Letzte LfdNr" afresh; one into a folder sends nothing and leaves it.
void Dispatcher::lockedRun(bool forServer, const std::function<void()>& run) {
  SendWindow& window = ports.window;
  try {
    sendLog.write(QString());
    sendLog.write(u"Versandstart: "_s + SendLog::stamp(ports.clock));
    window.setSendCommandsEnabled(false);
    window.setBodyEditorReading(true);
    tablestore::Table& table = ports.recipients;
    const bool hasLfdNr = table.findField(u"LfdNr"_s).has_value();
    if (hasLfdNr) {
      table.setIndexFieldNames(u"LfdNr"_s);
      window.recipientsSortedBy(u"LfdNr"_s);
    }
    window.showRecipientsPage();
    if (forServer) {
      lastSentLfdNr = 0;
      window.setLastLfdNrEnabled(hasLfdNr);
    }
    run();
  } catch (...) {
    logRunError();
    try {
      endCommand(true);
    } catch (...) {
      // The run's error is the one to report.
    }
    throw;
  }
  endCommand(true);
}

// The error that ends a run goes into the send log as well, so that the log tells why it ends.
void Dispatcher::logRunError() {
  try {
    throw;
  } catch (const Error& e) {
    try {
      sendLog.write(u"Versand abgebrochen: "_s + e.message().trimmed());
    } catch (...) {
      // The run's error is the one to report.
    }
  } catch (...) {
  }
}

void Dispatcher::startRun() {
  const Settings& settings = ports.settings;
  if (settings.flag(Key::UseMapi)) {
    MapiRun(*this, settings.number(Key::MapiMethod)).send();
  } else if (settings.flag(Key::UseSmtp)) {
    SmtpRun(*this).sendSmtp();
  }
}

}  // namespace kalmora
