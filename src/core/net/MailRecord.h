#pragma once

#include <QString>
#include <QStringList>

namespace kalmora {

// The mail an SMTP session sends next. Lists are copied on assignment.
struct MailRecord {
  QString fromName;               // display name, quoted or encoded in the From line
  QString fromAddress;            // From line and MAIL FROM
  QString subject;                // encoded-word form in the Subject line
  QString localProgram;           // encoded-word form in the X-Mailer line
  QString date;                   // the Date line as it stands; no date is generated
  QString replyTo;                // the Reply-To line; a name before "<address>" is encoded
  QStringList attachments;        // one file path per attachment
  QStringList toAddress;          // main recipients
  QStringList toCarbonCopy;       // copy recipients
  QStringList toBlindCarbonCopy;  // blind-copy recipients, never written into the header
  QStringList body;               // one entry per line, without line ends
  QStringList plainAlternative;   // an HTML body's text as plain lines, sent beside it when given
};

// Content type of the text part.
enum class SubType { Plain, Html };

}  // namespace kalmora
