#include "core/dispatch/SmtpRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/dispatch/ClosingMessages.h"
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/MailFolder.h"
#include "core/dispatch/MailHeaderLines.h"
#include "core/dispatch/NumberField.h"
#include "core/dispatch/RunThenCleanUp.h"
#include "core/dispatch/SendWindow.h"
#include "core/dispatch/SmtpConnector.h"
#include "core/dispatch/TableRecord.h"
#include "core/platform/Product.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/rtf2html/RtfHtml.h"
#include "core/settings/Settings.h"
#include "core/tablestore/ReadSnapshot.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr qint64 kInputEveryMs = 5;

constexpr NumberField kPauseEvery{Key::PauseEvery, u"Pause nach je … Mails"};
constexpr NumberField kPauseSeconds{Key::PauseSeconds, u"für … Sekunde(n)"};

}  // namespace

SmtpRun::SmtpRun(Dispatcher& owner) : d_(owner) {}

SmtpRun::SmtpRun(Dispatcher& owner, const QString& folder) : d_(owner), folderPath_(folder) {
  // An empty name would write into the folder the program happens to run in.
  if (folder.isEmpty()) throw FileError(u"Es ist kein Ordner für die Mails angegeben."_s);
}

SmtpRun::~SmtpRun() = default;

void SmtpRun::sendSmtp() {
  SendWindow& window = d_.ports.window;
  tablestore::Table& table = d_.ports.recipients;

  if (window.subject().isEmpty() &&
      d_.ports.prompter.confirm(u"Ihre Nachricht hat keinen Betreff! Trotzdem senden?"_s) != Answer::Yes) {
    return;
  }
  d_.cancelRequested = false;
  d_.sendLog.writeLogFile(u"Versandart: SMTP"_s);
  d_.sendLog.writeLogFile(u"Mail-Gesamtzahl: "_s + QString::number(table.recordCount()));

  runThenCleanUp([this] { sendAll(); }, [this] { cleanUp(); });
}

void SmtpRun::sendTestMail(const QString& address) {
  runThenCleanUp(
      [&] {
        SmtpConnector(d_).check();
        d_.ports.status.setUpperLine(QString());
        d_.ports.status.setLowerLine(QString());
        d_.ports.status.show();
        SmtpConnector(d_).open();
        prepareMail();
        mergeMail(address);
        d_.ports.status.setUpperLine(u"Versende Testmail an %1"_s.arg(address));
        d_.smtp.sendMail();
      },
      [this] { cleanUp(); });
}

// The run proper; the clean-up follows on every path.
void SmtpRun::sendAll() {
  Settings& settings = d_.ports.settings;
  SendWindow& window = d_.ports.window;
  StatusSink& status = d_.ports.status;
  tablestore::Table& table = d_.ports.recipients;

  const bool toServer = folderPath_.isEmpty();
  if (toServer) {
    SmtpConnector(d_).check();
    checkPauseNumbers();
  } else {
    folder_ = std::make_unique<MailFolder>(folderPath_);
  }
  d_.startRecipientLoop(gridDetached_);
  if (toServer) SmtpConnector(d_).open();
  prepareMail();
  count_ = 0;
  interval_ = toServer ? number(settings, kPauseEvery) : 0;
  errorFlag_ = false;

  const bool hasLfdNr = table.findField(u"LfdNr"_s).has_value();
  bool cancelled = false;
  tablestore::ReadSnapshot snapshot(table);  // one read transaction for many records
  // Input is taken between recipients at most every few milliseconds: often enough for a
  // prompt "Abbrechen", rarely enough that a fast server is not slowed down by the window (the
  // session takes input while it waits for replies as well).
  QElapsedTimer sinceInput;
  while (!table.eof()) {
    if (!sinceInput.isValid() || sinceInput.elapsed() >= kInputEveryMs) {
      QCoreApplication::processEvents();
      sinceInput.start();
    }
    if (d_.cancelRequested) {
      cancelled = true;
      break;
    }
    pauseIfDue(snapshot);
    ++count_;
    sendMail(table.field(window.emailField()).asString(), hasLfdNr);
    status.setProgress(count_, table.recordCount());
    snapshot.keepFresh();
    table.next();
  }
  if (cancelled) {
    d_.lastOutcome = RunOutcome::Cancelled;
    return;
  }
  d_.lastOutcome = errorFlag_ ? RunOutcome::SentWithErrors : RunOutcome::Sent;
  if (folder_) {
    d_.ports.prompter.information(closing::folderWritten(written_, folder_->shownPath()));
  } else {
    d_.ports.prompter.information(errorFlag_ ? closing::kSmtpErrors : closing::kSmtpAllSent);
  }
}

// The editor is hidden for the whole send command, so its text cannot change during the run:
// read once, the same text is merged for every recipient.
// An HTML mail carries the same text as plain text beside it, for readers and filters that
// look at text only.
void SmtpRun::prepareMail() {
  const Settings& settings = d_.ports.settings;
  SendWindow& window = d_.ports.window;
  d_.smtp.mailRecord.body.clear();
  d_.smtp.mailRecord.plainAlternative.clear();
  html_ = settings.flag(Key::SendHtml);
  if (html_) {
    RtfHtml converter;
    RtfHtml::configureForProgram(converter);
    htmlText_ = converter.richEditToHtml(window.body());
  }
  prepareSender();
  plainText_ = window.body().toPlainText();
  record_ = std::make_unique<TableRecord>(d_.ports.recipients);
}

// A pause comes before a mail that follows every so many: only a group with more records has one.
void SmtpRun::checkPauseNumbers() const {
  const Settings& settings = d_.ports.settings;
  const int every = number(settings, kPauseEvery);
  if (every > 0 && d_.ports.recipients.recordCount() > every) number(settings, kPauseSeconds);
}

void SmtpRun::prepareSender() {
  const Settings& settings = d_.ports.settings;
  SmtpSession& smtp = d_.smtp;
  smtp.charset = settings.text(Key::Charset);
  smtp.encodeType = settings.number(Key::Encoding) == 0 ? EncodeMethod::Base64 : EncodeMethod::UuEncode;
  smtp.mailRecord.localProgram = u"%1 %2 %3"_s.arg(kMakerName, kProductName, kProductVersion);
  smtp.mailRecord.fromName = settings.text(Key::SenderName);
  smtp.mailRecord.fromAddress = settings.text(Key::SenderAddress);
  const QString reply = settings.text(Key::ReplyAddress);
  smtp.mailRecord.replyTo = reply.isEmpty() ? settings.text(Key::SenderAddress) : reply;
  smtp.mailRecord.attachments.clear();
}

void SmtpRun::pauseIfDue(tablestore::ReadSnapshot& snapshot) {
  // An interval of 0 (or less) means no pauses.
  if (count_ <= 0 || interval_ <= 0 || count_ % interval_ != 0) return;
  const int seconds = number(d_.ports.settings, kPauseSeconds);
  if (seconds <= 0) return;
  d_.ports.status.setUpperLine(u"Versandpause gemäß Versandoptionen, es geht gleich weiter"_s);
  d_.sendLog.write(u"Versandpause gemäß Versandoptionen"_s);
  snapshot.release();  // no reads for a while: the group file's WAL may be checkpointed meanwhile
  d_.ports.clock.pause(seconds * 1000);
}

// One mail, top to bottom:
//  1. merge: the record's fields into subject and body, the recipient, the Date line (mergeMail);
//  2. composition: the session builds the MIME header and body from its mail record;
//  3. header lines: the session's onSendStart lets the dispatcher set priority, Message-ID, read
//     receipt, extra header and sensitivity (Dispatcher::onSmtpSendStart, addMailHeaderLines);
//  4. transfer: envelope, header, body and end of data (2 to 4 are SmtpSession::sendMail);
//  5. the outcome: a send-log line and the last LfdNr, or the error flag and a reconnect due.
void SmtpRun::sendMail(const QString& address, bool hasLfdNr) {
  mergeMail(address);
  const QString line = folder_ ? u"Schreibe E-Mail Nr. %1 (%2)"_s : u"Versende E-Mail Nr. %1 (%2)"_s;
  d_.ports.status.setUpperLine(line.arg(count_).arg(address));
  if (address.isEmpty()) {
    d_.sendLog.write(QString::number(count_) + u" Mail nicht gesendet, da keine Adresse eingetragen."_s);
    return;
  }
  if (folder_) {
    writeFile(hasLfdNr);
    return;
  }
  reconnectIfDropped();
  transfer(address, hasLfdNr);
}

void SmtpRun::mergeMail(const QString& address) {
  Dispatcher& d = d_;
  SmtpSession& smtp = d.smtp;
  SendWindow& window = d.ports.window;
  TableRecord& record = *record_;
  record.read();
  smtp.mailRecord.attachments = window.attachments();
  // The body line list is the client's own: merging into it reuses the last mail's strings.
  QStringList& bodyLines = smtp.mailRecord.body;
  smtp.reportLevel = d.ports.settings.reportLevelText().toInt();
  if (html_) {
    smtp.subType = SubType::Html;
    d.merge.mergeMail(bodyLines, htmlText_, record, TextForm::Html);
    d.merge.mergeMail(smtp.mailRecord.plainAlternative, plainText_, record);
  } else {
    smtp.subType = SubType::Plain;
    d.merge.mergeMail(bodyLines, plainText_, record);
    smtp.mailRecord.plainAlternative.clear();
  }
  d.merge.mergeSubject(smtp.mailRecord.subject, window.subject(), record);
  smtp.mailRecord.toAddress = QStringList{address};
  // Receiving filters refuse or penalise mail without a date: the time of composition.
  // Within one second the line is the same, and only a new second needs the local time, whose
  // conversion consults the time zone.
  const qint64 second = d.ports.clock.msecsSinceEpoch() / 1000;
  if (second != dateSecond_ || dateLine_.isEmpty()) {
    dateSecond_ = second;
    dateLine_ = rfc5322Date(d.ports.clock.now());
  }
  smtp.mailRecord.date = dateLine_;
}

// Every recipient ends sent, refused or failed, each with its line in the send log. A mail whose
// end of data never went out cannot have been delivered: when the connection broke before that,
// the same mail goes out once more over a new connection. A mail whose end of data went out but
// whose reply never came may have been delivered and is never repeated.
void SmtpRun::transfer(const QString& address, bool hasLfdNr) {
  SmtpSession& smtp = d_.smtp;
  const qint64 lfdNr = hasLfdNr ? d_.ports.recipients.field(u"LfdNr"_s).asInteger() : count_;
  const QString mail = (hasLfdNr ? u"LfdNr: "_s : QString()) + QString::number(lfdNr);
  for (int attempt = 1;; ++attempt) {
    QString reason;
    bool refused = false;
    bool connectionLost = false;
    try {
      smtp.sendMail();
      d_.sendLog.write(mail + u" versende Mail an: "_s + address);
      if (hasLfdNr) d_.lastSentLfdNr = qint32(lfdNr);
      return;
    } catch (const ServerReplyError& e) {
      reason = e.message().trimmed();
      // 421: the server closes the connection (RFC 5321 3.8) and has not taken the mail.
      connectionLost = e.replyCode() == 421;
      refused = !connectionLost || smtp.endOfDataSent();
      if (refused && e.replyCode() >= 400 && e.replyCode() < 500) {
        reason = u"vorübergehend abgewiesen: "_s + reason;
      } else if (refused) {
        reason = u"abgewiesen: "_s + reason;
      }
    } catch (const ESockError& e) {
      // The dialogue broke off somewhere in the mail: the connection cannot be trusted any more.
      connectionLost = true;
      reason = smtp.timedOut ? timeOutText() : e.message();
    } catch (const Error& e) {
      reason = e.message();
    }
    if (!smtp.connected) connectionLost = true;
    if (connectionLost) reconnectDue_ = true;
    if (connectionLost && !smtp.endOfDataSent() && attempt == 1 && !d_.cancelRequested) {
      d_.sendLog.write(u"Verbindung zum SMTP-Server unterbrochen: "_s + reason);
      reconnectIfDropped();
      continue;
    }
    errorFlag_ = true;
    if (refused) {
      d_.sendLog.write(mail + u" Mail an "_s + address + u' ' + reason);
    } else if (smtp.endOfDataSent()) {
      d_.sendLog.write(mail + u" Mail an "_s + address + u" vielleicht zugestellt, die Antwort des Servers fehlt: "_s +
                       reason);
    } else {
      d_.sendLog.write(mail + u" Mail an "_s + address + u" nicht gesendet: "_s + reason);
    }
    return;
  }
}

// The file holds what the server would store. No server is asked, so the text goes out as for
// one that offers 8BITMIME (RFC 6152), as nearly every server does. A mail the session refuses,
// as it would refuse to send it, is left out and counts as an error.
void SmtpRun::writeFile(bool hasLfdNr) {
  const qint64 number = hasLfdNr ? d_.ports.recipients.field(u"LfdNr"_s).asInteger() : count_;
  QByteArray data;
  try {
    data = d_.smtp.composeMail(true);
  } catch (const Error& e) {
    errorFlag_ = true;
    d_.ports.status.setLowerLine(u"Mail Nr. %1 nicht geschrieben: %2"_s.arg(count_).arg(e.message()));
    return;
  }
  folder_->write(QString::number(number) + u".eml"_s, data);
  ++written_;
}

QString SmtpRun::timeOutText() const {
  return u"Zeitüberschreitung: Der SMTP-Server hat nicht innerhalb von %1 Sekunden geantwortet."_s.arg(d_.smtp.timeOut /
                                                                                                       1000);
}

// Once per drop: a dropped connection is made again before the next mail. When that fails, the
// connection's error ends the run as a failed first connection would.
void SmtpRun::reconnectIfDropped() {
  SmtpSession& smtp = d_.smtp;
  if (!reconnectDue_ && smtp.connected) return;
  reconnectDue_ = false;
  // No QUIT: after a broken dialogue the next reply line could belong to anything.
  if (smtp.connected) smtp.SockSession::disconnectFromServer();
  smtp.connectToServer();
  d_.sendLog.writeLogFile(u"Verbindung zum SMTP-Server neu aufgebaut."_s);
}

void SmtpRun::cleanUp() {
  SmtpSession& smtp = d_.smtp;
  std::exception_ptr first;
  try {
    if (smtp.connected) smtp.disconnectFromServer();
  } catch (...) {
    first = std::current_exception();
  }
  smtp.mailRecord.body.clear();
  smtp.mailRecord.plainAlternative.clear();
  if (gridDetached_) d_.ports.recipients.enableControls();
  gridDetached_ = false;
  d_.ports.status.close();
  // A connection that the component did not dial itself stays up.
  if (d_.ports.settings.flag(Key::HangUpAfterSending)) d_.dialUp.hangUp();
  if (first) std::rethrow_exception(first);
}

}  // namespace kalmora
