#pragma once

#include <QString>
#include <QStringList>

namespace kalmora {

// The mail an SMTP session sends next. Texts are the program's Windows-1252 text; lists are
// copied on assignment.
struct MailRecord {
  QString FromName;               // display name, encoded-word form in the From line
  QString FromAddress;            // From line and MAIL FROM
  QString Subject;                // encoded-word form in the Subject line
  QString LocalProgram;           // encoded-word form in the X-Mailer line
  QString Date;                   // the Date line as it stands; no date is generated
  QString ReplyTo;                // the Reply-To line as it stands
  QStringList Attachments;        // one file path per attachment
  QStringList ToAddress;          // main recipients
  QStringList ToCarbonCopy;       // copy recipients
  QStringList ToBlindCarbonCopy;  // blind-copy recipients, never written into the header
  QStringList Body;               // one entry per line, without line ends
};

// Content type of the text part.
enum class SubType { stPlain, stHtml };

}  // namespace kalmora
