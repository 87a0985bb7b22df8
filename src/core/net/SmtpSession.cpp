#include "core/net/SmtpSession.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "core/net/SocketErrors.h"
#include "core/net/StreamEncoder.h"
#include "core/platform/Cp1252.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

const QString kAuthFailed = u"Authentication failed"_s;

// True when the text holds a control character (CR, LF, NUL, ...), which would let an address
// from imported data write SMTP commands or header lines of its own.
bool hasControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 32 || c.unicode() == 127) return true;
  }
  return false;
}

// Asserts an RFC 5321 reply: the code on the first line; lines 2.. start with a space or have
// "-" as their fourth character while more follow.
bool isContinued(const QString& line) { return line.startsWith(u' ') || (line.size() >= 4 && line[3] == u'-'); }

}  // namespace

SmtpSession::SmtpSession() { Port = 25; }

int SmtpSession::parseReplyNumber(const QString& line) const {
  qint64 number = 0;
  for (qsizetype i = 0; i < line.size() && i < 10 && line[i] >= u'0' && line[i] <= u'9'; ++i) {
    number = number * 10 + line[i].digitValue();
  }
  return int(quint16(number));
}

void SmtpSession::readContinuation() {
  replyLines_.clear();  // keeps the capacity
  replyLines_ << LastReply;
  while (isContinued(LastReply)) {
    LastReply = ReadLn();
    Status(1, LastReply);
    replyLines_ << LastReply;
  }
}

QString SmtpSession::Transaction(const QString& command) {
  SockSession::Transaction(command);
  readContinuation();
  if (ReplyNumber == 553 && !inAuth_) Authenticate();
  return LastReply;
}

// --- connecting -----------------------------------------------------------------------------

void SmtpSession::ehloStep() {
  for (int attempt = 0;; ++attempt) {
    capabilities_.clear();
    Transaction(u"EHLO "_s + UserID);
    if (ReplyNumber == 500) {
      Transaction(u"HELO "_s + UserID);
    } else {
      for (const QString& line : replyLines_) capabilities_ << line.mid(4).trimmed().toUpper();
    }
    if (ReplyNumber < 300) return;
    bool handled = false;
    if (attempt == 0 && OnAuthenticationFailed) OnAuthenticationFailed(handled);
    if (!handled) throw Error(kAuthFailed);
  }
}

void SmtpSession::Connect() {
  const bool wasBusy = busy_;
  busy_ = true;
  bool loggedIn = false;
  capabilities_.clear();
  try {
    SockSession::Connect();
    try {
      LastReply = ReadLn();
      ReplyNumber = parseReplyNumber(LastReply);
      const QString greeting = LastReply;
      readContinuation();
      if (ReplyNumber >= 400) throw ReplyError(greeting);
      ehloStep();
      if (Tls == TlsMode::StartTls) {
        // RFC 3207 4: after the handshake the client forgets what it knew and greets again.
        Transaction(u"STARTTLS"_s);
        if (ReplyNumber != 220) throw ReplyError(LastReply);
        StartTlsHandshake();
        ehloStep();
      }
      Authenticate();
      loggedIn = true;
    } catch (...) {
      try {
        Disconnect();
      } catch (...) {
        // The first error is the one to report.
      }
      throw;
    }
  } catch (...) {
    if (!wasBusy) busy_ = false;
    throw;
  }
  if (!wasBusy) busy_ = false;
  if (loggedIn && OnConnect) OnConnect(this);
}

void SmtpSession::Authenticate() {
  inAuth_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inAuth_};
  switch (Authtype) {
    case AuthType::NONE:
      return;
    case AuthType::LOGIN:
      Transaction(u"AUTH LOGIN"_s);
      if (ReplyNumber >= 400) throw ReplyError(LastReply);
      Transaction(QString::fromLatin1(Base64Line(cp1252::encode(UserName))));
      if (ReplyNumber >= 400) throw Error(u"User ID Failed"_s);
      Transaction(QString::fromLatin1(Base64Line(cp1252::encode(Password))));
      if (ReplyNumber >= 400) throw Error(u"Password Failed"_s);
      return;
    case AuthType::PLAIN: {
      // RFC 4616: empty authorisation identity, NUL, user name, NUL, password.
      const QByteArray message = '\0' + cp1252::encode(UserName) + '\0' + cp1252::encode(Password);
      Transaction(u"AUTH PLAIN "_s + QString::fromLatin1(Base64Line(message)));
      if (ReplyNumber >= 300) throw ReplyError(LastReply);
      return;
    }
    case AuthType::CRAM_MD5:
      authCramMd5();
      return;
  }
}

// RFC 2195: the answer is Base64 of the user name, a space and the lower-case hex HMAC-MD5 of
// the decoded challenge, keyed with the password.
void SmtpSession::authCramMd5() {
  Transaction(u"AUTH CRAM-MD5"_s);
  if (ReplyNumber >= 400) throw ReplyError(LastReply);
  const QByteArray challenge = QByteArray::fromBase64(cp1252::encode(LastReply.mid(4).trimmed()));
  const QByteArray digest =
      QMessageAuthenticationCode::hash(challenge, cp1252::encode(Password), QCryptographicHash::Md5).toHex();
  Transaction(QString::fromLatin1(Base64Line(cp1252::encode(UserName) + ' ' + digest)));
  if (ReplyNumber >= 300) throw ReplyError(LastReply);
}

void SmtpSession::Disconnect() {
  Canceled = false;
  if (!Connected) {  // a QUIT on a closed connection cannot be sent
    SockSession::Disconnect();
    return;
  }
  try {
    Transaction(u"QUIT"_s);
  } catch (...) {
    SockSession::Disconnect();
    throw;
  }
  const bool refused = ReplyNumber > 339;
  const QString reply = LastReply;
  SockSession::Disconnect();
  if (refused) throw ReplyError(reply);
}

// --- sending --------------------------------------------------------------------------------

QString SmtpSession::ExtractAddress(const QString& entry) {
  const qsizetype lt = entry.indexOf(u'<');
  if (lt >= 0) {
    QString rest = entry.mid(lt + 1);
    const qsizetype nextLt = rest.indexOf(u'<');
    if (nextLt >= 0) rest.truncate(nextLt);
    const qsizetype gt = rest.indexOf(u'>');
    if (gt >= 0) rest.truncate(gt);
    return rest;
  }
  if (entry.count(u':') <= 1) return entry;
  const qsizetype first = entry.indexOf(u':');
  const qsizetype second = entry.indexOf(u':', first + 1);
  return entry.mid(first + 1, second - first - 1);
}

void SmtpSession::checkAddresses() const {
  auto refuse = [](const QString& address) {
    QString shown = address;
    shown.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    throw ValueError(u"Die Adresse \"%1\" enthält ein Steuerzeichen; die Mail wird nicht gesendet."_s.arg(shown));
  };
  if (hasControlCharacter(mailRecord.FromAddress)) refuse(mailRecord.FromAddress);
  // To and CC entries are written into the header as they stand (after trimming), so the whole
  // entry counts; BCC entries only reach RCPT TO.
  for (const QStringList* list : {&mailRecord.ToAddress, &mailRecord.ToCarbonCopy}) {
    for (const QString& entry : *list) {
      if (hasControlCharacter(MimeComposer::TrimmedEntry(entry))) refuse(entry);
    }
  }
  for (const QString& entry : mailRecord.ToBlindCarbonCopy) {
    if (hasControlCharacter(ExtractAddress(entry))) refuse(entry);
  }
}

void SmtpSession::afterRecipientReply(const QString& entry) {
  if (ReplyNumber > 300 && OnRecipientNotFound) OnRecipientNotFound(entry + u':' + LastReply);
}

// The recipients in order, each with the untrimmed entry and the address for RCPT TO.
static QList<std::pair<QString, QString>> recipients(const MailRecord& m) {
  QList<std::pair<QString, QString>> result;
  for (const QString& e : m.ToAddress) result.append({e, SmtpSession::ExtractAddress(MimeComposer::TrimmedEntry(e))});
  for (const QString& e : m.ToCarbonCopy)
    result.append({e, SmtpSession::ExtractAddress(MimeComposer::TrimmedEntry(e))});
  for (const QString& e : m.ToBlindCarbonCopy) result.append({e, SmtpSession::ExtractAddress(e)});
  result.removeIf([](const auto& r) { return r.second.isEmpty(); });
  return result;
}

void SmtpSession::sendEnvelope() {
  Transaction(u"RSET"_s);
  if (ReplyNumber >= 400) throw ReplyError(LastReply);
  Transaction(u"MAIL FROM: <"_s + mailRecord.FromAddress + u'>');
  if (ReplyNumber >= 400) throw ReplyError(LastReply);
  for (const auto& [entry, address] : recipients(mailRecord)) {
    Transaction(u"RCPT TO: <"_s + address + u'>');
    afterRecipientReply(entry);
  }
  Transaction(u"DATA"_s);
  if (ReplyNumber >= 400) throw ReplyError(LastReply);
}

// RFC 2920: RSET, MAIL FROM, the RCPT TO lines and DATA in one write; the replies are read in
// the same order and checked as the one-by-one dialogue checks them.
void SmtpSession::sendEnvelopePipelined() {
  const auto rcpts = recipients(mailRecord);
  QString batch = u"RSET\r\nMAIL FROM: <"_s + mailRecord.FromAddress + u">\r\n"_s;
  for (const auto& r : rcpts) batch += u"RCPT TO: <"_s + r.second + u">\r\n"_s;
  batch += u"DATA\r\n"_s;
  Status(8, u"Transaction"_s);
  WriteBytes(cp1252::encode(batch));

  auto readReply = [this] {
    LastReply = ReadLn();
    Status(1, LastReply);
    ReplyNumber = parseReplyNumber(LastReply);
    readContinuation();
    if (ReplyNumber == 553) authPending_ = true;
    return ReplyNumber;
  };
  QString firstError;
  if (readReply() >= 400) firstError = LastReply;
  if (readReply() >= 400 && firstError.isEmpty()) firstError = LastReply;
  for (const auto& [entry, address] : rcpts) {
    readReply();
    // A 553 with authentication configured runs the login instead of reporting the recipient.
    if (ReplyNumber == 553 && Authtype != AuthType::NONE) continue;
    afterRecipientReply(entry);
  }
  const int dataReply = readReply();
  const QString dataText = LastReply;
  if (dataReply < 400 && !firstError.isEmpty()) {
    // The server took DATA although an earlier step failed. Finishing the data would deliver an
    // empty mail to the recipients it took; closing the connection is the only way to abort
    // DATA (RFC 5321 4.1.4), and the next mail connects again.
    CloseSocket();
    throw ReplyError(firstError);
  }
  if (dataReply >= 400 || !firstError.isEmpty()) {
    if (authPending_) {
      authPending_ = false;
      Authenticate();
    }
    throw ReplyError(firstError.isEmpty() ? dataText : firstError);
  }
}

void SmtpSession::SendMail() {
  // A mail started from an event handler of the running one would interleave both dialogues.
  if (busy_)
    throw Error(
        u"Während die Verbindung aufgebaut oder eine Mail gesendet wird, kann keine weitere Mail gesendet werden."_s);
  busy_ = true;
  bool sent = false;
  try {
    BuildMessage();
    CheckConnection();
    for (int attempt = 0;; ++attempt) {
      const bool haveRecipient = !mailRecord.ToAddress.isEmpty() || !mailRecord.ToCarbonCopy.isEmpty() ||
                                 !mailRecord.ToBlindCarbonCopy.isEmpty();
      if (!mailRecord.FromAddress.isEmpty() && haveRecipient) break;
      bool handled = false;
      if (attempt == 0 && OnHeaderIncomplete) OnHeaderIncomplete(handled, mailRecord.FromAddress.isEmpty() ? 1 : 2);
      if (!handled) throw Error(u"Incomplete Header"_s);
    }
    checkAddresses();
    if (OnSendStart) OnSendStart(this);

    authPending_ = false;
    const bool pipelined = capabilities_.contains(u"PIPELINING"_s);
    if (pipelined) {
      sendEnvelopePipelined();
    } else {
      sendEnvelope();
    }
    QByteArray header;
    header.reserve(1024);
    for (const QString& line : FinalHeader.Lines) {
      header += cp1252::encode(line);
      header += "\r\n";
    }
    header += "\r\n";
    Status(8, u"Write"_s);
    Cork();
    try {
      WriteBytes(header);
      SendStream(Composer.BodyStream);
    } catch (...) {
      Uncork();
      throw;
    }
    Uncork();
    // The body ends with CR LF, so the mail ends with one empty line (RFC 5321 4.1.1.4).
    Transaction(u"\r\n."_s);
    const int endReply = ReplyNumber;
    const QString endText = LastReply;
    if (authPending_) {
      authPending_ = false;
      Authenticate();
    }
    if (endReply >= 400) {
      if (OnFailure) OnFailure(this);
      throw ReplyError(endText);
    }
    sent = true;
    if (ClearParams) {
      mailRecord.ToAddress.clear();
      mailRecord.ToCarbonCopy.clear();
      mailRecord.ToBlindCarbonCopy.clear();
      mailRecord.Attachments.clear();
    }
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
  if (sent && OnSuccess) OnSuccess(this);
}

}  // namespace kalmora
