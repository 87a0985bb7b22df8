#pragma once

#include <QString>
#include <QStringList>

#include "core/mapi/MapiBridge.h"

namespace kalmora {

// The mail client component of the main window: logs on once and stays logged on, hands over
// mails and shows the client's address book. It shows no messages; every operation answers a
// MapiResult code.
class Email {
 public:
  static constexpr int MaxSubjectLength = 255;

  explicit Email(MapiBridge& mapi);
  ~Email();  // logs off a session that is still open
  Email(const Email&) = delete;
  Email& operator=(const Email&) = delete;

  // Recipients of the next mail, each a name or an address the address book resolves. After
  // Address the entries read address ";" name.
  QStringList to;
  QStringList cc;
  QStringList bcc;
  QString subject;  // handed over cut to MaxSubjectLength characters
  QString body;
  QStringList attachments;  // full paths; each must exist

  bool mapiAvail() { return mapi_.mapiAvailable(); }
  bool loggedOn() const { return session_ != NoMapiSession; }

  // Logs on with the default profile, and when that fails once more with the logon dialog.
  int logon();
  int logoff();
  // Resolves every recipient, checks that the attachments exist and hands the mail over without a
  // dialog. Nothing is handed over when a step fails; that step's code is the answer.
  int sendMail();
  // Shows the address book (four recipient fields, no caption) and appends the picked recipients
  // to To, Cc and Bcc as address ";" name.
  int address();

 private:
  MapiBridge& mapi_;
  MapiSession session_ = NoMapiSession;
};

}  // namespace kalmora
