#pragma once

#include <QStringList>

#include "core/net/MimeComposer.h"
#include "core/net/SockSession.h"
#include "core/net/StreamEncoder.h"

namespace kalmora {

enum class AuthType { None, Login, Plain, CramMd5 };

// The SMTP client. The owner sets the properties, calls connectToServer once (greeting, EHLO with
// HELO after a 500, STARTTLS when tls says so, AUTH), then sendMail once per mail with mailRecord
// refilled each time, then disconnectFromServer (QUIT).
//
// sendMail composes the mail with the session's MimeComposer (mailRecord, finalHeader, subType
// and charset are the composer's fields), fires onSendStart, the moment to add header lines with
// finalHeader.setHeader, and sends RSET, MAIL FROM, RCPT TO per recipient, DATA, the header, the
// body and the end of data. When the server's EHLO reply offers PIPELINING (RFC 2920) the
// commands from RSET to DATA go out in one write; the replies are read and checked in the same
// order, so events and errors stay the same.
//
// Failures raise: ServerReplyError with the reply line as text for a refused step, Error
// "Authentication failed", "User ID Failed", "Password Failed", "Incomplete Header", ValueError
// for an address with a control character (nothing of that mail is sent), Error for a sendMail
// started while the session connects or sends (from one of its event handlers), and the socket
// errors of SockSession. A failed sendMail leaves the session connected unless the socket failed.
class SmtpSession : public SockSession {
 public:
  SmtpSession();

  QString heloName;  // the name sent with EHLO and HELO
  QString userName;  // AUTH credentials
  QString password;
  AuthType authType = AuthType::None;
  EncodeMethod encodeType = EncodeMethod::Base64;  // kept for the owner; not consulted
  bool clearParams = true;                         // after a successful send: empty the recipient lists and attachments

  MimeComposer composer;
  MailRecord& mailRecord = composer.mailRecord;
  HeaderList& finalHeader = composer.finalHeader;
  SubType& subType = composer.subType;
  QString& charset = composer.charset;

  std::function<void(SmtpSession*)> onConnect;                        // after greeting, EHLO and AUTH succeeded
  std::function<void(bool& handled)> onAuthenticationFailed;          // EHLO/HELO refused; handled: once more
  std::function<void(bool& handled, int hiType)> onHeaderIncomplete;  // 1 no sender, 2 no recipient
  std::function<void(SmtpSession*)> onSendStart;
  std::function<void(const QString& recipient)> onRecipientNotFound;  // entry, ":", reply line
  std::function<void(SmtpSession*)> onFailure;
  std::function<void(SmtpSession*)> onSuccess;

  void connectToServer() override;
  void disconnectFromServer() override;
  // Reads continuation lines too; a 553 outside the AUTH exchange runs the authentication.
  QString transaction(const QString& command) override;
  void sendMail();
  // The mail that sendMail would send, composed in the same way (the same checks and
  // onSendStart) without a connection: the bytes between DATA and the final "." with the
  // dot-stuffing undone, as the server stores them. eightBitTransport tells whether the text may
  // go out as 8bit, as for a server that offers 8BITMIME.
  QByteArray composeMail(bool eightBitTransport);

  // The address in a recipient entry: between "<" and ">", else the entry, else (two or more
  // ":") the text between the first two ":".
  static QString extractAddress(const QString& entry);

  // Whether the end of data of the last sendMail went out: a mail that failed before cannot have
  // been delivered, one that failed after may have been.
  bool endOfDataSent() const { return endOfDataSent_; }

  // The capabilities of the last EHLO reply (the text after each line's code), upper case.
  const QStringList& capabilities() const { return capabilities_; }

 private:
  void readContinuation();
  void ehloStep();
  void authenticate();
  void authCramMd5();
  int parseReplyNumber(const QString& line) const;
  void checkAddresses() const;
  void requireSenderAndRecipient();
  void beginMail();
  void compose(bool eightBitTransport, bool connection);
  void endMail();
  QString mailFromCommand() const;
  void sendEnvelope();
  void sendEnvelopePipelined();
  void abandonData(const QString& refusal);
  void failIfClosing();
  void sendContent();
  void finishData();
  void afterRecipientReply(const QString& entry);

  bool busy_ = false;
  bool inAuth_ = false;
  bool authPending_ = false;
  bool endOfDataSent_ = false;
  QStringList capabilities_;
  QStringList replyLines_;  // the lines of the last reply
};

}  // namespace kalmora
