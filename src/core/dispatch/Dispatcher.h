#pragma once

#include <QString>
#include <memory>

#include "core/dialup/DialUp.h"
#include "core/dispatch/ClosingMessages.h"
#include "core/dispatch/MailHeaderLines.h"
#include "core/dispatch/SendLog.h"
#include "core/mapi/Email.h"
#include "core/mapi/MapiControl.h"
#include "core/merge/MergeEngine.h"
#include "core/net/Pop3Session.h"
#include "core/net/SmtpSession.h"

namespace kalmora {

class Clock;
class Prompter;
class SendWindow;
class Settings;
class StatusSink;
namespace tablestore {
class Table;
}

// What the dispatch needs of the program around it: the ports to the user, the live settings,
// the message editor and the open group's table (tblEmpfnger).
struct DispatchPorts {
  Settings& settings;
  Prompter& prompter;
  StatusSink& status;
  const Clock& clock;
  SendWindow& window;
  tablestore::Table& recipients;
  QString programDir;  // where the log folder picker starts
  RasApi& ras;         // the platform's dial-up service
  MapiBridge& mapi;    // the desktop mail client
};

// The main window's part in dispatching: the send command, the status window's cancel button,
// "Letzte LfdNr", the run state and the mail components with their event handlers. One object
// lives as long as the window; the handlers stay attached to the components for its whole life,
// so an event that arrives between runs finds the log closed and is only shown.
class Dispatcher {
 public:
  explicit Dispatcher(DispatchPorts ports);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // The send command "Nachricht senden": log, locking, recipient order, one run, clean-up.
  void mnuSendenClick();
  // The status window's "Abbrechen": asks "Wirklich abbrechen?"; Yes requests the cancellation
  // and closes the window.
  void btnAbbrechenClick();
  // "Letzte LfdNr": shows the LfdNr of the last recipient whose mail was handed on.
  void mnuLastLfdNrClick();

  // Run state.
  bool CancelRequested = false;
  qint32 LastSentLfdNr = 0;
  RunOutcome LastOutcome = RunOutcome::NotRun;  // an error that ends a run leaves NotRun
  SendLog LogFile;

  DispatchPorts ports;

  // The main window's mail components. Smtp1's time-out is 60,000 ms, as the window sets it;
  // DialUp1 adopts any connection with an IP address and dials for at most 60 seconds. Its
  // OnError shows a failure that arrives outside Dial as an error; the window may route it to its
  // exception logger instead.
  TMySmtp Smtp1;
  TMyPop Pop1;
  TDialUp DialUp1;
  TEmail Email1;
  TMapiControl MapiControl;

  MergeEngine merge;
  MessageIdGenerator messageIds;  // seeded once from the clock

 private:
  friend class SmtpRun;
  friend class MapiRun;
  void attachSmtpEvents();
  void attachPopEvents();
  void attachDialUpEvents();
  bool openLog();
  // Both runs: detach the grid (marking it so in gridDetached for the clean-up), go to the first
  // recipient and show the status window with an empty progress bar.
  void startRecipientLoop(bool& gridDetached);
  void startRun();

  // The SMTP run's event handlers (SmtpEvents.cpp).
  void reportStatus(const QString& text);   // the status window's upper line and the send log
  void reportFailure(const QString& text);  // closes the status window, logs and shows the error
  void Smtp1Status(TSockSession* sender, const QString& text);
  void Smtp1Connect();
  void Smtp1Disconnect();
  void Smtp1ConnectionFailed();
  void Smtp1InvalidHost(bool& handled);
  void Smtp1AuthenticationFailed(bool& handled);
  void Smtp1HeaderIncomplete(bool& handled, int hiType);
  void Smtp1SendStart();
  void Smtp1AttachmentStartEncode(const QString& fileType, QString& attachType, QString& encodeType);
  void Smtp1AttachmentNotFound(const QString& filename);
  void Smtp1EncodeStart();
  void Smtp1EncodeEnd();
  void Smtp1PacketSent();
  void Smtp1Success();
  void Smtp1Failure();
  void Smtp1RecipientNotFound(const QString& text);
  void Pop1Connect();
  void Pop1Disconnect();
  void Pop1ConnectionFailed();
  void Pop1InvalidHost(bool& handled);
  void Pop1AuthenticationFailed(bool& handled);
  void DialUp1StatusChange(const QString& text);
  void DialUp1Disconnected();
};

}  // namespace kalmora
