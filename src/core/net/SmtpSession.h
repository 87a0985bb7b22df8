#pragma once

#include <QStringList>

#include "core/net/MimeComposer.h"
#include "core/net/SockSession.h"
#include "core/net/StreamEncoder.h"

namespace kalmora {

enum class AuthType { NONE, LOGIN, PLAIN, CRAM_MD5 };

// The SMTP client. The owner sets the properties, calls Connect once (greeting, EHLO with HELO
// after a 500, STARTTLS when Tls says so, AUTH), then SendMail once per mail with MailRecord
// refilled each time, then Disconnect (QUIT).
//
// SendMail composes the mail with the session's MimeComposer (Composer; MailRecord, FinalHeader,
// BodyStream, SubType and Charset are its fields), fires OnSendStart, the moment to add header
// lines with FinalHeader.SetHeader, and sends RSET, MAIL FROM, RCPT TO per recipient, DATA, the
// header, the body and the end of data. When the server's EHLO reply offers PIPELINING (RFC
// 2920) the commands from RSET to DATA go out in one write; the replies are read and checked in
// the same order, so events and errors stay the same.
//
// Failures raise: ServerReplyError with the reply line as text for a refused step, Error
// "Authentication failed", "User ID Failed", "Password Failed", "Incomplete Header", ValueError
// for an address with a control character (nothing of that mail is sent), Error for a SendMail
// started while the session connects or sends (from one of its event handlers), and the socket
// errors of SockSession. A failed SendMail leaves the session connected unless the socket failed.
class SmtpSession : public SockSession {
 public:
  SmtpSession();

  QString UserID;    // the name sent with EHLO and HELO
  QString UserName;  // AUTH credentials
  QString Password;
  AuthType Authtype = AuthType::NONE;
  EncodeMethod EncodeType = EncodeMethod::emBase64;  // kept for the owner; not consulted
  bool ClearParams = true;  // after a successful send: empty the recipient lists and attachments

  MimeComposer Composer;
  MailRecord& mailRecord = Composer.mailRecord;
  HeaderList& FinalHeader = Composer.FinalHeader;
  SubType& subType = Composer.subType;
  QString& Charset = Composer.Charset;

  std::function<void(SmtpSession*)> OnConnect;                        // after greeting, EHLO and AUTH succeeded
  std::function<void(bool& handled)> OnAuthenticationFailed;          // EHLO/HELO refused; handled: once more
  std::function<void(bool& handled, int hiType)> OnHeaderIncomplete;  // 1 no sender, 2 no recipient
  std::function<void(SmtpSession*)> OnSendStart;
  std::function<void(const QString& recipient)> OnRecipientNotFound;  // entry, ":", reply line
  std::function<void(SmtpSession*)> OnFailure;
  std::function<void(SmtpSession*)> OnSuccess;

  void Connect() override;
  void Disconnect() override;
  // Reads continuation lines too; a 553 outside the AUTH exchange runs the authentication.
  QString Transaction(const QString& command) override;
  void SendMail();
  void BuildMessage() { Composer.BuildMessage(); }

  // The address in a recipient entry: between "<" and ">", else the entry, else (two or more
  // ":") the text between the first two ":".
  static QString ExtractAddress(const QString& entry);

  // The capabilities of the last EHLO reply (the text after each line's code), upper case.
  const QStringList& Capabilities() const { return capabilities_; }

 private:
  void readContinuation();
  void ehloStep();
  void Authenticate();
  void authCramMd5();
  int parseReplyNumber(const QString& line) const;
  void checkAddresses() const;
  void sendEnvelope();
  void sendEnvelopePipelined();
  void afterRecipientReply(const QString& entry);

  bool busy_ = false;
  bool inAuth_ = false;
  bool authPending_ = false;
  QStringList capabilities_;
  QStringList replyLines_;  // the lines of the last reply
};

}  // namespace kalmora
