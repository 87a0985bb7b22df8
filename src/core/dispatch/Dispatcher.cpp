#include "core/dispatch/Dispatcher.h"

#include <QFileInfo>

#include "core/dispatch/ClosingMessages.h"
#include "core/dispatch/MapiRun.h"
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

void Dispatcher::send() {
  SendWindow& window = ports.window;
  // Step 8 of the command, on every path; the error that ended the command passes afterwards.
  const auto cleanUp = [&](bool endLine) {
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
  };

  lastOutcome = RunOutcome::NotRun;
  if (ports.settings.flag(Key::WriteSendLog)) {
    if (!openLog()) {
      ports.prompter.error(
          u"Das Log-File konnte nicht erstellt werden! Überprüfen Sie die Pfadangabe auf Gültigkeit. "
          "Verarbeitung wird abgebrochen."_s);
      cleanUp(false);
      return;
    }
  }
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
    lastSentLfdNr = 0;
    window.setLastLfdNrEnabled(hasLfdNr);
    startRun();
  } catch (...) {
    logRunError();
    try {
      cleanUp(true);
    } catch (...) {
      // The run's error is the one to report.
    }
    throw;
  }
  cleanUp(true);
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
