// The main window's handlers for the events of the SMTP and POP3 clients: they fill the status
// window, write the send log and add each mail's own header lines.
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/SendWindow.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

const QString kSmtpNotFound =
    u"Der angegebene SMTP-Server wurde nicht gefunden, wahrscheinlich sind Sie nicht online oder der "
    "Server-Name ist falsch. Bitte überprüfen!"_s;
const QString kPopNotFound =
    u"Der angegebene POP3-Server wurde nicht gefunden, wahrscheinlich sind Sie nicht online oder der "
    "Server-Name ist falsch. Bitte überprüfen!"_s;

}  // namespace

void Dispatcher::reportStatus(const QString& text) {
  ports.status.setUpperLine(text);
  LogFile.WriteLogFile(text);
}

void Dispatcher::reportFailure(const QString& text) {
  ports.status.close();
  LogFile.WriteLogFile(text);
  ports.prompter.error(text);
}

void Dispatcher::attachSmtpEvents() {
  TMySmtp& s = Smtp1;
  s.OnStatus = [this](TSockSession* sender, const QString& text) { Smtp1Status(sender, text); };
  s.OnConnect = [this](TSmtpSession*) { Smtp1Connect(); };
  s.TSockSession::OnDisconnect = [this](TSockSession*) { Smtp1Disconnect(); };
  s.OnConnectionFailed = [this](TSockSession*) { Smtp1ConnectionFailed(); };
  s.OnInvalidHost = [this](bool& handled) { Smtp1InvalidHost(handled); };
  s.OnAuthenticationFailed = [this](bool& handled) { Smtp1AuthenticationFailed(handled); };
  s.OnHeaderIncomplete = [this](bool& handled, int hiType) { Smtp1HeaderIncomplete(handled, hiType); };
  s.OnSendStart = [this](TSmtpSession*) { Smtp1SendStart(); };
  s.Composer.OnAttachmentStartEncode = [this](const QString&, const QString& fileType, QString& attachType,
                                              QString& encodeType, QStringList*) {
    Smtp1AttachmentStartEncode(fileType, attachType, encodeType);
  };
  s.Composer.OnAttachmentNotFound = [this](const QString& filename) { Smtp1AttachmentNotFound(filename); };
  s.Composer.OnEncodeStart = [this](const QString&) { Smtp1EncodeStart(); };
  s.Composer.OnEncodeEnd = [this](const QString&) { Smtp1EncodeEnd(); };
  s.OnPacketSent = [this](TSockSession*) { Smtp1PacketSent(); };
  s.OnSuccess = [this](TSmtpSession*) { Smtp1Success(); };
  s.OnFailure = [this](TSmtpSession*) { Smtp1Failure(); };
  s.OnRecipientNotFound = [this](const QString& text) { Smtp1RecipientNotFound(text); };
}

void Dispatcher::attachPopEvents() {
  TMyPop& p = Pop1;
  p.OnConnect = [this](TPop3Session*) { Pop1Connect(); };
  p.TSockSession::OnDisconnect = [this](TSockSession*) { Pop1Disconnect(); };
  p.OnConnectionFailed = [this](TSockSession*) { Pop1ConnectionFailed(); };
  p.OnInvalidHost = [this](bool& handled) { Pop1InvalidHost(handled); };
  p.OnAuthenticationFailed = [this](bool& handled) { Pop1AuthenticationFailed(handled); };
}

void Dispatcher::attachDialUpEvents() {
  DialUp1.OnStatusChange = [this](TDialUp*, const QString& text) { DialUp1StatusChange(text); };
  DialUp1.OnDisconnected = [this](TDialUp*) { DialUp1Disconnected(); };
  DialUp1.OnError = [this](TDialUp*, std::exception_ptr failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const Error& e) {
      ports.prompter.error(e.message());
    } catch (...) {
      // Only the service's own errors arrive here.
    }
  };
}

void Dispatcher::DialUp1StatusChange(const QString& text) { reportStatus(text); }

void Dispatcher::DialUp1Disconnected() { reportStatus(u"DFÜ-Netzwerk-Verbindung beendet."_s); }

void Dispatcher::Smtp1Status(TSockSession* sender, const QString& text) {
  reportStatus(text);
  if (sender->Canceled) LogFile.WriteLogFile(u"Input/ouput operation canceled"_s);
  if (sender->TimedOut) LogFile.WriteLogFile(u"Operation timed out"_s);
}

void Dispatcher::Smtp1Connect() { reportStatus(u"Mit SMTP-Server verbunden..."_s); }

void Dispatcher::Smtp1Disconnect() { reportStatus(u"Verbindung mit SMTP-Server beendet."_s); }

void Dispatcher::Smtp1ConnectionFailed() {
  reportFailure(u"Es konnte keine Verbindung zum SMTP-Server hergestellt werden!"_s);
}

void Dispatcher::Smtp1InvalidHost(bool&) { reportFailure(kSmtpNotFound); }

void Dispatcher::Smtp1AuthenticationFailed(bool& handled) {
  const auto id = ports.prompter.input(u"Die UserID zur Anmeldung ist ungültig!"_s,
                                       u"Geben Sie die gültige UserID an:"_s, Smtp1.UserID);
  if (!id) return;
  Smtp1.UserID = *id;
  handled = true;
}

// The header is never repaired here: the client then refuses the mail, which counts as failed.
void Dispatcher::Smtp1HeaderIncomplete(bool&, int) {}

void Dispatcher::Smtp1SendStart() {
  ports.status.setLowerLine(QString());
  AddMailHeaderLines(Smtp1.FinalHeader, ports.window.attributes(), Smtp1.MailRecord.ReplyTo, messageIds.next());
}

void Dispatcher::Smtp1AttachmentStartEncode(const QString& fileType, QString& attachType, QString& encodeType) {
  ApplyAttachmentRule(fileType, attachType, encodeType);
}

void Dispatcher::Smtp1AttachmentNotFound(const QString& filename) {
  ports.prompter.error(u"Folgender Datei-Anhang wurde nicht gefunden: "_s + filename);
}

void Dispatcher::Smtp1EncodeStart() { ports.status.setLowerLine(u"Starte Kodierung des Anhangs..."_s); }

void Dispatcher::Smtp1EncodeEnd() {}

void Dispatcher::Smtp1PacketSent() {
  if (Smtp1.MailRecord.Attachments.isEmpty()) return;
  ports.status.setLowerLine(
      u"%1 Bytes von %2 versendet"_s.arg(QString::number(Smtp1.BytesSent), QString::number(Smtp1.BytesTotal)));
}

void Dispatcher::Smtp1Success() { ports.status.setLowerLine(u"Versand erfolgreich"_s); }

void Dispatcher::Smtp1Failure() { reportFailure(u"Die Nachrichten konnten nicht zugestellt werden!"_s); }

void Dispatcher::Smtp1RecipientNotFound(const QString& text) {
  const QString line = u"Die Mail-Adresse wurde vom Server als ungültig abgewiesen: "_s + text;
  ports.status.setLowerLine(line);
  LogFile.WriteLogFile(line);
}

void Dispatcher::Pop1Connect() { reportStatus(u"Mit POP3-Server verbunden..."_s); }

void Dispatcher::Pop1Disconnect() { reportStatus(u"Verbindung mit POP3-Server beendet."_s); }

void Dispatcher::Pop1ConnectionFailed() {
  reportFailure(u"Es konnte keine Verbindung zum POP3-Server hergestellt werden!"_s);
}

void Dispatcher::Pop1InvalidHost(bool&) { reportFailure(kPopNotFound); }

void Dispatcher::Pop1AuthenticationFailed(bool&) {
  reportFailure(u"User-ID und/oder Passwort zur Anmeldung am POP3-Server nicht angegeben oder ungültig."_s);
}

}  // namespace kalmora
