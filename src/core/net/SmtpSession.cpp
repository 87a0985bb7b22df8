#include "core/net/SmtpSession.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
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

// RFC 5321 4.2: a reply starts with three digits, the first from 2 to 5, followed by a space, a
// hyphen or the line's end.
bool hasReplyCode(const QString& line) {
  auto digit = [&](qsizetype i, char16_t low, char16_t high) { return line[i] >= low && line[i] <= high; };
  if (line.size() < 3 || !digit(0, u'2', u'5') || !digit(1, u'0', u'9') || !digit(2, u'0', u'9')) return false;
  return line.size() == 3 || QStringView(u" -\r\n").contains(line[3]);
}

// A reply that runs on past these bounds is not a reply but a broken or hostile server.
constexpr qsizetype kMaxReplyLines = 512;
constexpr qsizetype kMaxReplyChars = 64 * 1024;

}  // namespace

SmtpSession::SmtpSession() { port = 25; }

int SmtpSession::parseReplyNumber(const QString& line) const {
  qint64 number = 0;
  for (qsizetype i = 0; i < line.size() && i < 10 && line[i] >= u'0' && line[i] <= u'9'; ++i) {
    number = number * 10 + line[i].digitValue();
  }
  return int(quint16(number));
}

// Reads the rest of a reply whose first line is in lastReply. A reply without a code, or one
// that does not end within its bounds and the session's time-out, ends the dialogue: the
// connection is closed before the failure is raised, so that the owner connects anew.
void SmtpSession::readContinuation() {
  if (!hasReplyCode(lastReply)) {
    const QString shown = lastReply.left(80).trimmed();
    closeSocket();
    throw socketError(SocketFailure::BadReply, 0, shown);
  }
  replyLines_.clear();  // keeps the capacity
  replyLines_ << lastReply;
  qsizetype chars = lastReply.size();
  const QDeadlineTimer deadline(timeOut > 0 ? qint64(timeOut) : -1);
  while (isContinued(lastReply)) {
    if (replyLines_.size() >= kMaxReplyLines || chars >= kMaxReplyChars) {
      closeSocket();
      throw socketError(SocketFailure::EndlessReply);
    }
    if (deadline.hasExpired()) {
      closeSocket();
      timedOut = true;
      throw abortError(SocketFailure::ReadAborted);
    }
    lastReply = readLine();
    report(1, lastReply);
    replyLines_ << lastReply;
    chars += lastReply.size();
  }
}

// RFC 5321 3.8: with 421 the server announces that it closes the connection.
void SmtpSession::failIfClosing() {
  if (replyNumber != 421) return;
  const QString line = lastReply;
  closeSocket();
  throw replyError(line);
}

QString SmtpSession::transaction(const QString& command) {
  SockSession::transaction(command);
  readContinuation();
  if (replyNumber == 553 && !inAuth_) authenticate();
  return lastReply;
}

// --- connecting -----------------------------------------------------------------------------

void SmtpSession::ehloStep() {
  for (int attempt = 0;; ++attempt) {
    capabilities_.clear();
    transaction(u"EHLO "_s + heloName);
    if (replyNumber == 500) {
      transaction(u"HELO "_s + heloName);
    } else {
      for (const QString& line : replyLines_) capabilities_ << line.mid(4).trimmed().toUpper();
    }
    if (replyNumber < 300) return;
    bool handled = false;
    if (attempt == 0 && onAuthenticationFailed) onAuthenticationFailed(handled);
    if (!handled) throw Error(kAuthFailed);
  }
}

void SmtpSession::connectToServer() {
  const bool wasBusy = busy_;
  busy_ = true;
  bool loggedIn = false;
  capabilities_.clear();
  try {
    SockSession::connectToServer();
    try {
      try {
        lastReply = readLine();
      } catch (const EAbortError&) {
        throw;
      } catch (const ESockError&) {
        throw socketError(SocketFailure::ClosedBeforeGreeting);
      }
      replyNumber = parseReplyNumber(lastReply);
      const QString greeting = lastReply;
      readContinuation();
      if (replyNumber >= 400) throw replyError(greeting);
      ehloStep();
      if (tls == TlsMode::StartTls) {
        // RFC 3207 4: after the handshake the client forgets what it knew and greets again.
        transaction(u"STARTTLS"_s);
        if (replyNumber != 220) throw replyError(lastReply);
        startTlsHandshake();
        ehloStep();
      }
      authenticate();
      loggedIn = true;
    } catch (...) {
      try {
        disconnectFromServer();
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
  if (loggedIn && onConnect) onConnect(this);
}

void SmtpSession::authenticate() {
  inAuth_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inAuth_};
  switch (authType) {
    case AuthType::None:
      return;
    case AuthType::Login:
      transaction(u"AUTH LOGIN"_s);
      if (replyNumber >= 400) throw replyError(lastReply);
      transaction(QString::fromLatin1(base64Line(cp1252::encode(userName))));
      if (replyNumber >= 400) throw Error(u"User ID Failed"_s);
      transaction(QString::fromLatin1(base64Line(cp1252::encode(password))));
      if (replyNumber >= 400) throw Error(u"Password Failed"_s);
      return;
    case AuthType::Plain: {
      // RFC 4616: empty authorisation identity, NUL, user name, NUL, password.
      const QByteArray message = '\0' + cp1252::encode(userName) + '\0' + cp1252::encode(password);
      transaction(u"AUTH PLAIN "_s + QString::fromLatin1(base64Line(message)));
      if (replyNumber >= 300) throw replyError(lastReply);
      return;
    }
    case AuthType::CramMd5:
      authCramMd5();
      return;
  }
}

// RFC 2195: the answer is Base64 of the user name, a space and the lower-case hex HMAC-MD5 of
// the decoded challenge, keyed with the password.
void SmtpSession::authCramMd5() {
  transaction(u"AUTH CRAM-MD5"_s);
  if (replyNumber >= 400) throw replyError(lastReply);
  const QByteArray challenge = QByteArray::fromBase64(cp1252::encode(lastReply.mid(4).trimmed()));
  const QByteArray digest =
      QMessageAuthenticationCode::hash(challenge, cp1252::encode(password), QCryptographicHash::Md5).toHex();
  transaction(QString::fromLatin1(base64Line(cp1252::encode(userName) + ' ' + digest)));
  if (replyNumber >= 300) throw replyError(lastReply);
}

void SmtpSession::disconnectFromServer() {
  canceled = false;
  if (!connected) {  // a QUIT on a closed connection cannot be sent
    SockSession::disconnectFromServer();
    return;
  }
  try {
    transaction(u"QUIT"_s);
  } catch (...) {
    SockSession::disconnectFromServer();
    throw;
  }
  const bool refused = replyNumber > 339;
  const QString reply = lastReply;
  SockSession::disconnectFromServer();
  if (refused) throw replyError(reply);
}

// --- sending --------------------------------------------------------------------------------

QString SmtpSession::extractAddress(const QString& entry) {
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
  if (hasControlCharacter(mailRecord.fromAddress)) refuse(mailRecord.fromAddress);
  // To and CC entries are written into the header as they stand (after trimming), so the whole
  // entry counts; BCC entries only reach RCPT TO.
  for (const QStringList* list : {&mailRecord.toAddress, &mailRecord.toCarbonCopy}) {
    for (const QString& entry : *list) {
      if (hasControlCharacter(MimeComposer::trimmedEntry(entry))) refuse(entry);
    }
  }
  for (const QString& entry : mailRecord.toBlindCarbonCopy) {
    if (hasControlCharacter(extractAddress(entry))) refuse(entry);
  }
}

void SmtpSession::afterRecipientReply(const QString& entry) {
  if (replyNumber > 300 && onRecipientNotFound) onRecipientNotFound(entry + u':' + lastReply);
}

// The replies to the RCPT TO lines of one mail: without an accepted recipient the mail goes
// nowhere, whatever the server answers to DATA.
namespace {
struct RecipientReplies {
  int accepted = 0;
  QString firstRefusal;
  void count(int reply, const QString& line) {
    if (reply >= 200 && reply < 300) {
      ++accepted;
    } else if (firstRefusal.isEmpty()) {
      firstRefusal = line;
    }
  }
};
}  // namespace

// The recipients in order, each with the untrimmed entry and the address for RCPT TO.
static QList<std::pair<QString, QString>> recipients(const MailRecord& m) {
  QList<std::pair<QString, QString>> result;
  for (const QString& e : m.toAddress) result.append({e, SmtpSession::extractAddress(MimeComposer::trimmedEntry(e))});
  for (const QString& e : m.toCarbonCopy)
    result.append({e, SmtpSession::extractAddress(MimeComposer::trimmedEntry(e))});
  for (const QString& e : m.toBlindCarbonCopy) result.append({e, SmtpSession::extractAddress(e)});
  result.removeIf([](const auto& r) { return r.second.isEmpty(); });
  return result;
}

// RFC 6152: a body with 8-bit text is announced as such.
QString SmtpSession::mailFromCommand() const {
  return u"MAIL FROM: <"_s + mailRecord.fromAddress + (composer.eightBitBody() ? u"> BODY=8BITMIME"_s : u">"_s);
}

void SmtpSession::sendEnvelope() {
  transaction(u"RSET"_s);
  failIfClosing();
  if (replyNumber >= 400) throw replyError(lastReply);
  transaction(mailFromCommand());
  failIfClosing();
  if (replyNumber >= 400) throw replyError(lastReply);
  RecipientReplies replies;
  for (const auto& [entry, address] : recipients(mailRecord)) {
    transaction(u"RCPT TO: <"_s + address + u'>');
    failIfClosing();
    replies.count(replyNumber, lastReply);
    afterRecipientReply(entry);
  }
  transaction(u"DATA"_s);
  failIfClosing();
  if (replyNumber >= 400) throw replyError(lastReply);
  if (replies.accepted == 0) abandonData(replies.firstRefusal);
}

// RFC 2920: RSET, MAIL FROM, the RCPT TO lines and DATA in one write; the replies are read in
// the same order and checked as the one-by-one dialogue checks them.
void SmtpSession::sendEnvelopePipelined() {
  const auto rcpts = recipients(mailRecord);
  QString batch = u"RSET\r\n"_s + mailFromCommand() + u"\r\n"_s;
  for (const auto& r : rcpts) batch += u"RCPT TO: <"_s + r.second + u">\r\n"_s;
  batch += u"DATA\r\n"_s;
  report(8, u"Transaction"_s);
  writeBytes(cp1252::encode(batch));

  auto readReply = [this] {
    lastReply = readLine();
    report(1, lastReply);
    replyNumber = parseReplyNumber(lastReply);
    readContinuation();
    failIfClosing();
    if (replyNumber == 553) authPending_ = true;
    return replyNumber;
  };
  QString firstError;
  if (readReply() >= 400) firstError = lastReply;
  if (readReply() >= 400 && firstError.isEmpty()) firstError = lastReply;
  RecipientReplies replies;
  for (const auto& [entry, address] : rcpts) {
    readReply();
    replies.count(replyNumber, lastReply);
    // A 553 with authentication configured runs the login instead of reporting the recipient.
    if (replyNumber == 553 && authType != AuthType::None) continue;
    afterRecipientReply(entry);
  }
  const int dataReply = readReply();
  const QString dataText = lastReply;
  if (dataReply < 400 && !firstError.isEmpty()) {
    // The server took DATA although an earlier step failed. Finishing the data would deliver an
    // empty mail to the recipients it took; closing the connection is the only way to abort
    // DATA (RFC 5321 4.1.4), and the next mail connects again.
    closeSocket();
    throw replyError(firstError);
  }
  if (dataReply >= 400 || !firstError.isEmpty()) {
    if (authPending_) {
      authPending_ = false;
      authenticate();
    }
    throw replyError(firstError.isEmpty() ? dataText : firstError);
  }
  if (replies.accepted == 0) abandonData(replies.firstRefusal);
}

// RFC 2920 3.1: the server took DATA although it took no recipient. The client sends the end of
// data at once; there is nobody to deliver to, and the mail counts as refused.
void SmtpSession::abandonData(const QString& refusal) {
  transaction(u"."_s);
  failIfClosing();
  throw replyError(refusal.isEmpty() ? lastReply : refusal);
}

void SmtpSession::sendMail() {
  beginMail();
  try {
    compose(capabilities_.contains(u"8BITMIME"_s), true);
    authPending_ = false;
    if (capabilities_.contains(u"PIPELINING"_s)) {
      sendEnvelopePipelined();
    } else {
      sendEnvelope();
    }
    sendContent();
    finishData();
  } catch (...) {
    busy_ = false;
    throw;
  }
  endMail();
  if (onSuccess) onSuccess(this);
}

QByteArray SmtpSession::composeMail(bool eightBitTransport) {
  beginMail();
  QByteArray data;
  try {
    compose(eightBitTransport, false);
    // RFC 5321 4.1.1.4: the end of data begins with the CR LF that ends the mail's last line,
    // an empty one, since the body ends with CR LF itself.
    data = finalHeader.toBytes() + composer.unstuffedBody() + "\r\n";
  } catch (...) {
    busy_ = false;
    throw;
  }
  endMail();
  return data;
}

// A mail started from an event handler of the running one would interleave both dialogues.
void SmtpSession::beginMail() {
  if (busy_)
    throw Error(
        u"Während die Verbindung aufgebaut oder eine Mail gesendet wird, kann keine weitere Mail gesendet werden."_s);
  busy_ = true;
  endOfDataSent_ = false;
}

void SmtpSession::compose(bool eightBitTransport, bool connection) {
  composer.eightBitTransport = eightBitTransport;
  composer.buildMessage();
  if (connection) checkConnection();
  requireSenderAndRecipient();
  checkAddresses();
  if (onSendStart) onSendStart(this);
}

void SmtpSession::endMail() {
  if (clearParams) {
    mailRecord.toAddress.clear();
    mailRecord.toCarbonCopy.clear();
    mailRecord.toBlindCarbonCopy.clear();
    mailRecord.attachments.clear();
  }
  busy_ = false;
}

// Without a sender or any recipient, onHeaderIncomplete may complete the mail record once.
void SmtpSession::requireSenderAndRecipient() {
  for (int attempt = 0;; ++attempt) {
    const bool haveRecipient = !mailRecord.toAddress.isEmpty() || !mailRecord.toCarbonCopy.isEmpty() ||
                               !mailRecord.toBlindCarbonCopy.isEmpty();
    if (!mailRecord.fromAddress.isEmpty() && haveRecipient) return;
    bool handled = false;
    if (attempt == 0 && onHeaderIncomplete) onHeaderIncomplete(handled, mailRecord.fromAddress.isEmpty() ? 1 : 2);
    if (!handled) throw Error(u"Incomplete Header"_s);
  }
}

// The header lines, an empty line and the body, corked so that they leave together with the end
// of data.
void SmtpSession::sendContent() {
  const QByteArray header = finalHeader.toBytes();
  report(8, u"Write"_s);
  cork();
  try {
    writeBytes(header);
    sendStream(composer.bodyStream);
  } catch (...) {
    uncork();
    throw;
  }
  uncork();
}

// The body ends with CR LF, so the mail ends with one empty line (RFC 5321 4.1.1.4). A 553 seen
// during the mail runs the authentication now, before the end-of-data reply is judged.
void SmtpSession::finishData() {
  endOfDataSent_ = true;  // from here on the server may have the whole mail
  transaction(u"\r\n."_s);
  const int endReply = replyNumber;
  const QString endText = lastReply;
  if (endReply == 421) {
    closeSocket();
  } else if (authPending_) {
    authPending_ = false;
    authenticate();
  }
  if (endReply >= 400) {
    if (onFailure) onFailure(this);
    throw replyError(endText);
  }
}

}  // namespace kalmora
