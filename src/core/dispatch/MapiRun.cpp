#include "core/dispatch/MapiRun.h"

#include <QCoreApplication>

#include "core/dispatch/ClosingMessages.h"
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/RunThenCleanUp.h"
#include "core/dispatch/SendWindow.h"
#include "core/dispatch/TableRecord.h"
#include "core/mapi/MapiMail.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Indexed by method_, which the constructor keeps within 0 to 2.
const QString kMethodLines[] = {u"Versandart: MAPI Methode I (Standard)"_s,
                                u"Versandart: MAPI Methode II (Alternativ)"_s,
                                u"Versandart: MAPI Methode III (Spezial)"_s};

}  // namespace

void MapiRun::send() {
  SendWindow& window = d_.ports.window;

  if (method_ == 0 && d_.mapiMail.logon() != MapiResult::Success) {
    d_.ports.prompter.error(u"Das Verbinden mit dem Mapi-Mailprogramm schlug fehl!"_s);
    return;
  }
  if (window.subject().isEmpty() &&
      d_.ports.prompter.confirm(u"Ihre Nachricht hat keinen Betreff! Trotzdem senden?"_s) != Answer::Yes) {
    // The session of method I is not left open behind a run that did not take place.
    if (method_ == 0) d_.mapiMail.logoff();
    return;
  }
  // Reset before the loop so that a cancel left from an earlier run does not stop this one at
  // once.
  d_.cancelRequested = false;
  bodyLines_.clear();

  runThenCleanUp([this] { sendAll(); }, [this] { cleanUp(); });
}

// The run proper; the clean-up follows on every path.
void MapiRun::sendAll() {
  SendWindow& window = d_.ports.window;
  StatusSink& status = d_.ports.status;
  tablestore::Table& table = d_.ports.recipients;

  d_.sendLog.write(kMethodLines[method_]);
  d_.startRecipientLoop(gridDetached_);

  const bool hasLfdNr = table.findField(u"LfdNr"_s).has_value();
  count_ = 0;
  errorFlag_ = false;
  bool cancelled = false;
  while (!table.eof()) {
    // Lets the window handle its events between mails, which is how a cancel set there reaches the
    // check below.
    QCoreApplication::processEvents();
    if (d_.cancelRequested) {
      cancelled = true;
      break;
    }
    ++count_;
    const TableRecord record(table);
    d_.merge.mergeMail(bodyLines_, window.body().toPlainText(), record);
    // The body as one text: every line ended by CR LF.
    QString body;
    for (const QString& line : std::as_const(bodyLines_)) body += line + u"\r\n"_s;
    QString subject;
    d_.merge.mergeSubject(subject, window.subject(), record);
    const QString address = table.field(window.emailField()).asString();
    // Without a LfdNr field, the running count takes its place, so the third mail logs as "3
    // versende Mail an: …". With the field, the line reads, for example, "LfdNr: 17 versende Mail
    // an: …".
    const qint64 lfdNr = hasLfdNr ? table.field(u"LfdNr"_s).asInteger() : count_;
    d_.sendLog.write((hasLfdNr ? u"LfdNr: "_s : QString()) + QString::number(lfdNr) + u" versende Mail an: "_s +
                     address);
    // Stored before the hand-over, so it names the mail being attempted even when handOver raises.
    if (hasLfdNr) d_.lastSentLfdNr = qint32(lfdNr);
    handOver(address, subject, body);
    status.setUpperLine(u"Versende E-Mail Nr. "_s + QString::number(count_));
    status.setProgress(count_, table.recordCount());
    table.next();
  }
  if (cancelled) {
    d_.lastOutcome = RunOutcome::Cancelled;
  } else {
    d_.lastOutcome = errorFlag_ ? RunOutcome::SentWithErrors : RunOutcome::Sent;
    // Method III ends without a closing message, and so does a cancelled run.
    if (method_ != 2) {
      d_.ports.prompter.information(errorFlag_ ? closing::kMapiErrors : closing::kMapiAllHandedOver);
    }
  }
}

void MapiRun::handOver(const QString& address, const QString& subject, const QString& body) {
  const QStringList attachments = d_.ports.window.attachments();
  switch (method_) {
    case 0: {
      Email& email = d_.mapiMail;
      email.to = QStringList{address};
      email.subject = subject.left(Email::MaxSubjectLength);
      email.body = body;
      email.attachments = attachments;
      int result = MapiResult::Failure;
      try {
        result = email.sendMail();
      } catch (...) {
        // Any exception from sendMail counts as a failed mail, so it is reported and the loop goes
        // on with the next record.
        result = MapiResult::Failure;
      }
      if (result != MapiResult::Success) {
        d_.ports.prompter.error(
            u"Das Übermitteln einer Mail an das Mapi-Mailprogramm schlug fehl! Betroffen war Mail Nr: "_s +
            QString::number(count_));
        errorFlag_ = true;
      }
      return;
    }
    case 1: {
      MapiControl& control = d_.mapiControl;
      control.reset();
      control.body = body;
      control.subject = subject;
      control.recipients = QStringList{address};
      // A group without the field Name ends the run here with the table's error.
      const QString name = d_.ports.recipients.field(u"Name"_s).asString();
      // An empty name falls back to the address as the recipient name.
      control.recipNames = QStringList{name.isEmpty() ? address : name};
      control.attachments = attachments;
      // No message is shown here; a failure only sets errorFlag_, which picks the closing message.
      if (control.send() != MapiResult::Success) errorFlag_ = true;
      return;
    }
    default: {
      // A new object for each mail, so no values carry over from one recipient to the next.
      MapiMail mail(d_.ports.mapi);
      mail.subject = subject;
      mail.body = body;
      mail.recipients = QStringList{address};
      mail.attachments = attachments;
      mail.editDialog = false;
      mail.send();  // the result is not looked at; a failed logon raises
      return;
    }
  }
}

void MapiRun::cleanUp() {
  bodyLines_.clear();
  if (method_ == 0) d_.mapiMail.logoff();
  // Re-enables the grid only when it was detached, then clears the flag so that a repeated
  // clean-up leaves the grid alone.
  if (gridDetached_) d_.ports.recipients.enableControls();
  gridDetached_ = false;
  // Sets the progress back to zero out of the table's record count before the status window
  // closes.
  d_.ports.status.setProgress(0, d_.ports.recipients.recordCount());
  d_.ports.status.close();
}

}  // namespace kalmora
