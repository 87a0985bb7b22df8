#include "core/dispatch/SmtpRun.h"

#include <QCoreApplication>

#include "core/dispatch/ClosingMessages.h"
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/MailHeaderLines.h"
#include "core/dispatch/RunThenCleanUp.h"
#include "core/dispatch/SendWindow.h"
#include "core/dispatch/TableRecord.h"
#include "core/platform/Product.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/rtf2html/TRtfHtml.h"
#include "core/settings/Settings.h"
#include "core/tablestore/ReadSnapshot.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

TlsMode tlsMode(int value) { return value == 1 ? TlsMode::StartTls : value == 2 ? TlsMode::Implicit : TlsMode::None; }

}  // namespace

int SettingNumber(const QString& text, const QString& caption) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  if (!ok) throw FormatError(u"Das Feld \"%1\" enthält keine ganze Zahl: \"%2\"."_s.arg(caption, text));
  return number;
}

void SmtpRun::SendSmtp() {
  SendWindow& window = d_.ports.window;
  tablestore::Table& table = d_.ports.recipients;

  if (window.subject().isEmpty() &&
      d_.ports.prompter.confirm(u"Ihre Nachricht hat keinen Betreff! Trotzdem senden?"_s) != Answer::Yes) {
    return;
  }
  d_.CancelRequested = false;
  d_.LogFile.WriteLogFile(u"Versandart: SMTP"_s);
  d_.LogFile.WriteLogFile(u"Mail-Gesamtzahl: "_s + QString::number(table.recordCount()));

  RunThenCleanUp([this] { sendAll(); }, [this] { cleanUp(); });
}

// The run proper; the clean-up follows on every path.
void SmtpRun::sendAll() {
  Settings& settings = d_.ports.settings;
  SendWindow& window = d_.ports.window;
  StatusSink& status = d_.ports.status;
  tablestore::Table& table = d_.ports.recipients;

  d_.startRecipientLoop(gridDetached_);

  if (settings.flag(Key::AutoConnect)) dial();
  configureProxy();
  if (settings.flag(Key::PBR)) popBeforeRelay();
  configureAuthentication();
  connect();

  d_.Smtp1.MailRecord.Body.clear();
  html_ = settings.flag(Key::UseHTML);
  if (html_) {
    TRtfHtml converter;
    TRtfHtml::configureForProgram(converter);
    htmlText_ = converter.RichEditToHtml(window.body());
  }
  prepareSender();
  // The editor is hidden for the whole send command, so its text cannot change during the run:
  // read once, the same text is merged for every recipient.
  plainText_ = html_ ? QString() : window.body().toPlainText();
  record_ = std::make_unique<TableRecord>(table);
  count_ = 0;
  interval_ = SettingNumber(settings.text(Key::Intervall), u"Pause nach je … Mails"_s);
  errorFlag_ = false;

  const bool hasLfdNr = table.findField(u"LfdNr"_s).has_value();
  bool cancelled = false;
  tablestore::ReadSnapshot snapshot(table);  // one read transaction for many records
  while (!table.eof()) {
    QCoreApplication::processEvents();
    if (d_.CancelRequested) {
      cancelled = true;
      break;
    }
    pauseIfDue(snapshot);
    ++count_;
    const QString address = table.field(window.emailField()).asString();
    prepareMail(address);
    status.setUpperLine(u"Versende E-Mail Nr. %1 (%2)"_s.arg(count_).arg(address));
    if (!address.isEmpty()) {
      reconnectIfDropped();
      sendOne(address, hasLfdNr);
    } else {
      d_.LogFile.write(QString::number(count_) + u" Mail nicht gesendet, da keine Adresse eingetragen."_s);
    }
    status.setProgress(count_, table.recordCount());
    snapshot.keepFresh();
    table.next();
  }
  if (cancelled) {
    d_.LastOutcome = RunOutcome::Cancelled;
  } else {
    d_.LastOutcome = errorFlag_ ? RunOutcome::SentWithErrors : RunOutcome::Sent;
    d_.ports.prompter.information(errorFlag_ ? closing::kSmtpErrors : closing::kSmtpAllSent);
  }
}

// An active connection is used as it is; otherwise the entry chosen under "Verbindung" is dialled.
void SmtpRun::dial() {
  TDialUp& dialUp = d_.DialUp1;
  if (!dialUp.Connected()) {
    const QStringList& entries = d_.ports.settings.dialUpEntries();
    const int chosen = d_.ports.settings.number(Key::Service);
    dialUp.SetService(chosen >= 0 && chosen < entries.size() ? entries[chosen] : QString());
  }
  dialUp.Dial();
}

void SmtpRun::configureProxy() {
  const Settings& settings = d_.ports.settings;
  if (settings.flag(Key::ProxyUse)) {
    d_.Smtp1.Proxy = d_.Pop1.Proxy = settings.text(Key::Proxy);
    d_.Pop1.ProxyPort = SettingNumber(settings.text(Key::ProxyPortPop), u"POP3 Port des Proxies"_s);
    d_.Smtp1.ProxyPort = SettingNumber(settings.text(Key::ProxyPortSmtp), u"SMTP Port des Proxies"_s);
  } else {
    d_.Smtp1.Proxy.clear();
    d_.Pop1.Proxy.clear();
    d_.Smtp1.ProxyPort = d_.Pop1.ProxyPort = 0;
  }
}

void SmtpRun::popBeforeRelay() {
  const Settings& settings = d_.ports.settings;
  TMyPop& pop = d_.Pop1;
  d_.ports.status.setUpperLine(u"Pop before Relay läuft..."_s);
  pop.SetAttachFilePath(u"."_s);
  pop.DeleteOnRead = false;
  pop.ReportLevel = settings.reportLevelText().toInt();
  pop.TimeOut = 20000;
  pop.Host = settings.text(Key::PopServer);
  pop.Password = settings.text(Key::Typ);
  pop.Port = SettingNumber(settings.text(Key::PopPort), u"Port (POP3)"_s);
  pop.UserID = settings.text(Key::PopUser);
  pop.Tls = tlsMode(settings.number(Key::PopTLS));
  RunThenCleanUp(
      [&] {
        if (pop.Connected) pop.Disconnect();
        pop.Connect();
        d_.ports.status.setUpperLine(u"Versandpause gemäß Versandoptionen, es geht gleich weiter"_s);
        d_.ports.clock.pause(SettingNumber(settings.text(Key::PopPause), u"SMTP-Versand startet nach … Sekunde(n)"_s) *
                             1000);
      },
      [&] {
        if (pop.Connected) pop.Disconnect();
      });
}

void SmtpRun::configureAuthentication() {
  const Settings& settings = d_.ports.settings;
  TMySmtp& smtp = d_.Smtp1;
  if (settings.flag(Key::Auth)) {
    smtp.UserName = settings.text(Key::UserName);
    smtp.Password = settings.text(Key::ProxyIP);
    const int type = settings.number(Key::AuthTyp);
    smtp.Authtype = type == 1 ? TAuthtype::PLAIN : type == 2 ? TAuthtype::CRAM_MD5 : TAuthtype::LOGIN;
  } else {
    smtp.UserName.clear();
    smtp.Password.clear();
    smtp.Authtype = TAuthtype::NONE;
  }
}

void SmtpRun::connect() {
  const Settings& settings = d_.ports.settings;
  TMySmtp& smtp = d_.Smtp1;
  smtp.Host = settings.text(Key::Server);
  smtp.UserID = settings.text(Key::UserID);
  smtp.Port = SettingNumber(settings.text(Key::Port), u"Port"_s);
  smtp.Tls = tlsMode(settings.number(Key::SmtpTLS));
  smtp.Connect();
}

void SmtpRun::prepareSender() {
  const Settings& settings = d_.ports.settings;
  TMySmtp& smtp = d_.Smtp1;
  smtp.Charset = settings.text(Key::CharSet);
  smtp.EncodeType = settings.number(Key::Encoding) == 0 ? TEncodeMethod::emBase64 : TEncodeMethod::emUU;
  smtp.MailRecord.LocalProgram = u"%1 %2 %3"_s.arg(kMakerName, kProductName, kProductVersion);
  smtp.MailRecord.FromName = settings.text(Key::Name);
  smtp.MailRecord.FromAddress = settings.text(Key::Mail);
  const QString reply = settings.text(Key::Reply);
  smtp.MailRecord.ReplyTo = reply.isEmpty() ? settings.text(Key::Mail) : reply;
  smtp.MailRecord.Attachments.clear();
}

void SmtpRun::pauseIfDue(tablestore::ReadSnapshot& snapshot) {
  // An interval of 0 (or less) means no pauses.
  if (count_ <= 0 || interval_ <= 0 || count_ % interval_ != 0) return;
  const int seconds = SettingNumber(d_.ports.settings.text(Key::Pause), u"für … Sekunde(n)"_s);
  if (seconds <= 0) return;
  d_.ports.status.setUpperLine(u"Versandpause gemäß Versandoptionen, es geht gleich weiter"_s);
  d_.LogFile.write(u"Versandpause gemäß Versandoptionen"_s);
  snapshot.release();  // no reads for a while: the group file's WAL may be checkpointed meanwhile
  d_.ports.clock.pause(seconds * 1000);
}

void SmtpRun::prepareMail(const QString& address) {
  Dispatcher& d = d_;
  TMySmtp& smtp = d.Smtp1;
  SendWindow& window = d.ports.window;
  TableRecord& record = *record_;
  record.read();
  smtp.MailRecord.Attachments = window.attachments();
  // The body line list is the client's own: merging into it reuses the last mail's strings.
  QStringList& bodyLines = smtp.MailRecord.Body;
  smtp.ReportLevel = d.ports.settings.reportLevelText().toInt();
  if (html_) {
    smtp.SubType = TSubType::stHtml;
    d.merge.MergeMail(bodyLines, htmlText_, record);
  } else {
    smtp.SubType = TSubType::stPlain;
    d.merge.MergeMail(bodyLines, plainText_, record);
  }
  d.merge.MergeSubject(smtp.MailRecord.Subject, window.subject(), record);
  smtp.MailRecord.ToAddress = QStringList{address};
  // Receiving filters refuse or penalise mail without a date: the time of composition.
  // Within one second the line is the same, and only a new second needs the local time, whose
  // conversion consults the time zone.
  const qint64 second = d.ports.clock.msecsSinceEpoch() / 1000;
  if (second != dateSecond_ || dateLine_.isEmpty()) {
    dateSecond_ = second;
    dateLine_ = Rfc5322Date(d.ports.clock.now());
  }
  smtp.MailRecord.Date = dateLine_;
}

void SmtpRun::sendOne(const QString& address, bool hasLfdNr) {
  TMySmtp& smtp = d_.Smtp1;
  tablestore::Table& table = d_.ports.recipients;
  try {
    smtp.SendMail();
    const qint64 lfdNr = hasLfdNr ? table.field(u"LfdNr"_s).asInteger() : count_;
    d_.LogFile.write((hasLfdNr ? u"LfdNr: "_s : QString()) + QString::number(lfdNr) + u" versende Mail an: "_s +
                     address);
    if (hasLfdNr) d_.LastSentLfdNr = qint32(lfdNr);
  } catch (const ServerReplyError& e) {
    errorFlag_ = true;
    // 421: the server closes the connection (RFC 5321 3.8).
    if (e.message().startsWith(u"421"_s)) reconnectDue_ = true;
  } catch (const ESockError&) {
    // The dialogue broke off somewhere in the mail: the connection cannot be trusted any more.
    errorFlag_ = true;
    reconnectDue_ = true;
  } catch (...) {
    errorFlag_ = true;
  }
  if (!smtp.Connected) reconnectDue_ = true;
}

// Once per drop: a dropped connection is made again before the next mail. When that fails, the
// connection's error ends the run as a failed first connection would.
void SmtpRun::reconnectIfDropped() {
  TMySmtp& smtp = d_.Smtp1;
  if (!reconnectDue_ && smtp.Connected) return;
  reconnectDue_ = false;
  // No QUIT: after a broken dialogue the next reply line could belong to anything.
  if (smtp.Connected) smtp.TSockSession::Disconnect();
  smtp.Connect();
  d_.LogFile.WriteLogFile(u"Verbindung zum SMTP-Server neu aufgebaut."_s);
}

void SmtpRun::cleanUp() {
  TMySmtp& smtp = d_.Smtp1;
  std::exception_ptr first;
  try {
    if (smtp.Connected) smtp.Disconnect();
  } catch (...) {
    first = std::current_exception();
  }
  smtp.MailRecord.Body.clear();
  if (gridDetached_) d_.ports.recipients.enableControls();
  gridDetached_ = false;
  d_.ports.status.close();
  // A connection that the component did not dial itself stays up.
  if (d_.ports.settings.flag(Key::DisConnect)) d_.DialUp1.HangUp();
  if (first) std::rethrow_exception(first);
}

}  // namespace kalmora
