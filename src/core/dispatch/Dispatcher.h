#pragma once

#include <QString>
#include <functional>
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
  void send();
  // The send command without a server: every mail of the SMTP run as the file "<LfdNr>.eml" (or
  // the recipient's running number when the group has no LfdNr) in the folder, which is made
  // when missing; no send log and no "Letzte LfdNr". Returns the number of files written.
  // A folder that cannot be made or written raises FileError.
  int sendToFolder(const QString& folder);
  // The mail of the table's current record, as a run would send it, once to the sender's own
  // address from the settings; the result is shown as a message. No send log.
  void sendTestMail();
  // From the start to the end of send, sendToFolder and sendTestMail, their questions included.
  bool running() const { return command_ != Command::None; }
  // The status window's "Abbrechen": asks "Wirklich abbrechen?"; Yes requests the cancellation
  // and closes the window.
  void requestCancel();
  // "Letzte LfdNr": shows the LfdNr of the last recipient whose mail was handed on.
  void showLastSentLfdNr();

  // Run state.
  bool cancelRequested = false;
  qint32 lastSentLfdNr = 0;
  RunOutcome lastOutcome = RunOutcome::NotRun;  // an error that ends a run leaves NotRun
  SendLog sendLog;

  DispatchPorts ports;

  // The main window's mail components. The SMTP session's time-out is 60,000 ms, as the window sets it;
  // the dial-up component adopts any connection with an IP address and dials for at most 60 seconds. Its
  // onError shows a failure that arrives outside Dial as an error; the window may route it to its
  // exception logger instead.
  SmtpSession smtp;
  Pop3Session pop;
  DialUp dialUp;
  Email mapiMail;
  MapiControl mapiControl;

  MergeEngine merge;
  MessageIdGenerator messageIds;  // seeded once from the clock

 private:
  // The command that runs: a test mail reports its failure in one message of its own.
  enum class Command { None, Send, Folder, TestMail };
  class CommandScope;
  Command command_ = Command::None;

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
  // The part of send and sendToFolder between the log's opening and the clean-up.
  void lockedRun(bool forServer, const std::function<void()>& run);
  void endCommand(bool endLine);
  void logRunError();  // inside a catch block: writes the caught error to the send log

  // The SMTP run's event handlers (SmtpEvents.cpp).
  void reportStatus(const QString& text);   // the status window's upper line and the send log
  void reportFailure(const QString& text);  // closes the status window, logs and shows the error
  void onSmtpStatus(SockSession* sender, const QString& text);
  void onSmtpConnect();
  void onSmtpDisconnect();
  void onSmtpConnectionFailed();
  void onSmtpInvalidHost(bool& handled);
  void onSmtpAuthenticationFailed(bool& handled);
  void onSmtpHeaderIncomplete(bool& handled, int hiType);
  void onSmtpSendStart();
  void onSmtpAttachmentStartEncode(const QString& fileType, QString& attachType, QString& encodeType);
  void onSmtpAttachmentNotFound(const QString& filename);
  void onSmtpEncodeStart();
  void onSmtpEncodeEnd();
  void onSmtpPacketSent();
  void onSmtpSuccess();
  void onSmtpFailure();
  void onSmtpRecipientNotFound(const QString& text);
  void onPopConnect();
  void onPopDisconnect();
  void onPopConnectionFailed();
  void onPopInvalidHost(bool& handled);
  void onPopAuthenticationFailed(bool& handled);
  void onDialUpStatusChange(const QString& text);
  void onDialUpDisconnected();
};

}  // namespace kalmora
