// The main window's handlers for the events of the SMTP and POP3 clients: they fill the status
// window, write the send log and add each mail's own header lines.
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/SendWindow.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Reported when the SMTP client flags an invalid host.
const QString kSmtpNotFound =
    u"Der angegebene SMTP-Server wurde nicht gefunden, wahrscheinlich sind Sie nicht online oder der "
    "Server-Name ist falsch. Bitte überprüfen!"_s;
const QString kPopNotFound =
    u"Der angegebene POP3-Server wurde nicht gefunden, wahrscheinlich sind Sie nicht online oder der "
    "Server-Name ist falsch. Bitte überprüfen!"_s;

}  // namespace

// Mirrors a status text into the log through the silent path, which does not raise when the log
// cannot be written.
void Dispatcher::reportStatus(const QString& text) {
  ports.status.setUpperLine(text);
  sendLog.writeLogFile(text);
}

void Dispatcher::reportFailure(const QString& text) {
  // Every failure closes the status window, then logs the text without raising.
  ports.status.close();
  sendLog.writeLogFile(text);
  // The test mail names the failure in a message of its own.
  if (command_ != Command::TestMail) ports.prompter.error(text);
}

void Dispatcher::attachSmtpEvents() {
  SmtpSession& s = smtp;
  // Each handler captures this and forwards to a member of this dispatcher, so the dispatcher must
  // outlive the session's use of them.
  s.onStatus = [this](SockSession* sender, const QString& text) { onSmtpStatus(sender, text); };
  s.onConnect = [this](SmtpSession*) { onSmtpConnect(); };
  // Qualified to assign the SockSession member onDisconnect, whose handler receives a SockSession
  // pointer.
  s.SockSession::onDisconnect = [this](SockSession*) { onSmtpDisconnect(); };
  s.onConnectionFailed = [this](SockSession*) { onSmtpConnectionFailed(); };
  s.onInvalidHost = [this](bool& handled) { onSmtpInvalidHost(handled); };
  s.onAuthenticationFailed = [this](bool& handled) { onSmtpAuthenticationFailed(handled); };
  s.onHeaderIncomplete = [this](bool& handled, int hiType) { onSmtpHeaderIncomplete(handled, hiType); };
  s.onSendStart = [this](SmtpSession*) { onSmtpSendStart(); };
  // Of the composer's arguments, only the file type and the two output strings are passed on; the
  // file name and the list pointer are ignored.
  s.composer.onAttachmentStartEncode = [this](const QString&, const QString& fileType, QString& attachType,
                                              QString& encodeType, QStringList*) {
    onSmtpAttachmentStartEncode(fileType, attachType, encodeType);
  };
  s.composer.onAttachmentNotFound = [this](const QString& filename) { onSmtpAttachmentNotFound(filename); };
  s.composer.onEncodeStart = [this](const QString&) { onSmtpEncodeStart(); };
  s.composer.onEncodeEnd = [this](const QString&) { onSmtpEncodeEnd(); };
  s.onPacketSent = [this](SockSession*) { onSmtpPacketSent(); };
  s.onSuccess = [this](SmtpSession*) { onSmtpSuccess(); };
  s.onFailure = [this](SmtpSession*) { onSmtpFailure(); };
  s.onRecipientNotFound = [this](const QString& text) { onSmtpRecipientNotFound(text); };
}

void Dispatcher::attachPopEvents() {
  Pop3Session& p = pop;
  p.onConnect = [this](Pop3Session*) { onPopConnect(); };
  p.SockSession::onDisconnect = [this](SockSession*) { onPopDisconnect(); };
  p.onConnectionFailed = [this](SockSession*) { onPopConnectionFailed(); };
  p.onInvalidHost = [this](bool& handled) { onPopInvalidHost(handled); };
  p.onAuthenticationFailed = [this](bool& handled) { onPopAuthenticationFailed(handled); };
}

void Dispatcher::attachDialUpEvents() {
  dialUp.onStatusChange = [this](DialUp*, const QString& text) { onDialUpStatusChange(text); };
  dialUp.onDisconnected = [this](DialUp*) { onDialUpDisconnected(); };
  // The stored exception is rethrown so it can be inspected. An Error shows its message to the
  // user, and anything else is dropped without a message.
  dialUp.onError = [this](DialUp*, std::exception_ptr failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const Error& e) {
      ports.prompter.error(e.message());
    } catch (...) {
      // Only the service's own errors arrive here.
    }
  };
}

void Dispatcher::onDialUpStatusChange(const QString& text) { reportStatus(text); }

void Dispatcher::onDialUpDisconnected() { reportStatus(u"DFÜ-Netzwerk-Verbindung beendet."_s); }

void Dispatcher::onSmtpStatus(SockSession* sender, const QString& text) {
  reportStatus(text);
  // The session's canceled and timedOut flags each add a further log line after the status text.
  if (sender->canceled) sendLog.writeLogFile(u"Input/ouput operation canceled"_s);
  if (sender->timedOut) sendLog.writeLogFile(u"Operation timed out"_s);
}

void Dispatcher::onSmtpConnect() { reportStatus(u"Mit SMTP-Server verbunden..."_s); }

void Dispatcher::onSmtpDisconnect() { reportStatus(u"Verbindung mit SMTP-Server beendet."_s); }

void Dispatcher::onSmtpConnectionFailed() {
  reportFailure(u"Es konnte keine Verbindung zum SMTP-Server hergestellt werden!"_s);
}

// The handled flag is left as it arrived; the failure is logged, and the status window is closed.
void Dispatcher::onSmtpInvalidHost(bool&) { reportFailure(kSmtpNotFound); }

void Dispatcher::onSmtpAuthenticationFailed(bool& handled) {
  // The input is prefilled with the current heloName. A cancelled input (no value) leaves handled
  // false; otherwise heloName takes the entered text and handled becomes true.
  const auto id = ports.prompter.input(u"Die UserID zur Anmeldung ist ungültig!"_s,
                                       u"Geben Sie die gültige UserID an:"_s, smtp.heloName);
  if (!id) return;
  smtp.heloName = *id;
  handled = true;
}

// The header is never repaired here: the client then refuses the mail, which counts as failed.
void Dispatcher::onSmtpHeaderIncomplete(bool&, int) {}

void Dispatcher::onSmtpSendStart() {
  // Clears the lower status line before this mail's header lines are added.
  ports.status.setLowerLine(QString());
  // Header values with other characters than ASCII go out as encoded words.
  MessageAttributes attributes = ports.window.attributes();
  attributes.headerValue = smtp.composer.encodeHeaderWord(attributes.headerValue);
  // Runs for each mail, so every mail gets a fresh Message-ID and the attributes as the window
  // holds them at that moment. The reply address is the composer's address entry for the mail's
  // replyTo.
  addMailHeaderLines(smtp.finalHeader, attributes, smtp.composer.addressEntry(smtp.mailRecord.replyTo),
                     messageIds.next());
}

void Dispatcher::onSmtpAttachmentStartEncode(const QString& fileType, QString& attachType, QString& encodeType) {
  // Rewrites the proposed content type and encoding in place for rtf and pdf files only.
  applyAttachmentRule(fileType, attachType, encodeType);
}

void Dispatcher::onSmtpAttachmentNotFound(const QString& filename) {
  ports.prompter.error(u"Folgender Datei-Anhang wurde nicht gefunden: "_s + filename);
}

void Dispatcher::onSmtpEncodeStart() { ports.status.setLowerLine(u"Starte Kodierung des Anhangs..."_s); }

void Dispatcher::onSmtpEncodeEnd() {}

void Dispatcher::onSmtpPacketSent() {
  // Progress is shown only for mails with attachments, for example "1200 Bytes von 4800
  // versendet".
  if (smtp.mailRecord.attachments.isEmpty()) return;
  ports.status.setLowerLine(
      u"%1 Bytes von %2 versendet"_s.arg(QString::number(smtp.bytesSent), QString::number(smtp.bytesTotal)));
}

void Dispatcher::onSmtpSuccess() { ports.status.setLowerLine(u"Versand erfolgreich"_s); }

// Goes through reportFailure, so a test mail gets no message box here.
void Dispatcher::onSmtpFailure() { reportFailure(u"Die Nachrichten konnten nicht zugestellt werden!"_s); }

// A 4xx reply refuses for now (a full mailbox, greylisting), not for good.
void Dispatcher::onSmtpRecipientNotFound(const QString& text) {
  // Reply 452 counts as temporary and 550 as invalid. The line goes only to the lower status line
  // and the log, with no message box.
  const bool temporary = smtp.replyNumber >= 400 && smtp.replyNumber < 500;
  const QString line = (temporary ? u"Die Mail-Adresse wurde vom Server vorübergehend abgewiesen: "_s
                                  : u"Die Mail-Adresse wurde vom Server als ungültig abgewiesen: "_s) +
                       text;
  ports.status.setLowerLine(line);
  sendLog.writeLogFile(line);
}

void Dispatcher::onPopConnect() { reportStatus(u"Mit POP3-Server verbunden..."_s); }

void Dispatcher::onPopDisconnect() { reportStatus(u"Verbindung mit POP3-Server beendet."_s); }

void Dispatcher::onPopConnectionFailed() {
  reportFailure(u"Es konnte keine Verbindung zum POP3-Server hergestellt werden!"_s);
}

void Dispatcher::onPopInvalidHost(bool&) { reportFailure(kPopNotFound); }

// Unlike the SMTP case, no new input is asked for: the failure is reported and handled stays
// unchanged.
void Dispatcher::onPopAuthenticationFailed(bool&) {
  reportFailure(u"User-ID und/oder Passwort zur Anmeldung am POP3-Server nicht angegeben oder ungültig."_s);
}

}  // namespace kalmora
