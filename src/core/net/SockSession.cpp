#include "net/SockSession.h"

#include <sys/socket.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include "net/SocketErrors.h"
#include "platform/Cp1252.h"
#include "platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr qint64 kPiece = 65536;
constexpr int kWaitStepMs = 300;
constexpr int kSocketOnlyWaitMs = 2;

constexpr int kNotConnected = 10057;

bool isDottedIPv4(const QString& name) {
  QHostAddress address;
  return name.count(u'.') == 3 && address.setAddress(name) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

}  // namespace

QString TSockSession::SocketErrorText(int code) { return WinsockErrorText(code); }

int TSockSession::SocketErrorCode(QAbstractSocket::SocketError error) { return WinsockErrorCode(error); }

TSockSession::TSockSession() : receiveBuffer_(kPiece + 1, Qt::Uninitialized) {
  stepTimer_ = new QTimer(this);  // only wakes the event loop; see WaitStep
  Status(8, u"Create"_s);
  timer_.SetEnabled(false);
  timer_.SetOnTimer([this] { onTimeOut(); });
  Status(8, u"Initializing Winsock"_s);
  openSocket();
}

TSockSession::~TSockSession() {
  Status(8, u"Destroy"_s);
  destroying_ = true;
  Canceled = true;
  timer_.SetEnabled(false);
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
}

// A plain session uses a plain TCP socket (less buffering per reply); TLS needs QSslSocket from
// the first byte, since STARTTLS upgrades the standing connection.
void TSockSession::openSocket() {
  encrypted_ = false;
  tlsErrors_.clear();
  if (Tls == TlsMode::None) {
    socket_ = std::make_unique<QTcpSocket>();
  } else {
    auto ssl = std::make_unique<QSslSocket>();
    connect(ssl.get(), &QSslSocket::encrypted, this, &TSockSession::onEncrypted);
    connect(ssl.get(), &QSslSocket::encryptedBytesWritten, this, [this] { wakeUp(); });
    connect(ssl.get(), &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
      QStringList texts;
      for (const QSslError& e : errors) texts << e.errorString();
      tlsErrors_ = texts.join(u"; "_s);
    });
    socket_ = std::move(ssl);
  }
  QTcpSocket* s = socket_.get();
  connect(s, &QTcpSocket::readyRead, this, [this] { receiveAll(); });
  connect(s, &QTcpSocket::connected, this, &TSockSession::onConnected);
  connect(s, &QTcpSocket::disconnected, this, &TSockSession::onClosed);
  connect(s, &QTcpSocket::errorOccurred, this, &TSockSession::onError);
  connect(s, &QTcpSocket::bytesWritten, this, [this] { wakeUp(); });
}

// The system's trust store, plus the owner's CaCertificates when there are any.
QSslConfiguration TSockSession::tlsConfiguration() const {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  if (!CaCertificates.isEmpty()) config.setCaCertificates(QSslConfiguration::systemCaCertificates() + CaCertificates);
  return config;
}

QSslSocket* TSockSession::sslSocket() const { return qobject_cast<QSslSocket*>(socket_.get()); }

void TSockSession::Status(int level, const QString& text) {
  if (ReportLevel < level) return;
  LastStatus = text;
  if (destroying_ || !OnStatus) return;
  try {
    OnStatus(this, text);
  } catch (...) {
    // A failing status handler must not end the protocol step.
  }
}

// --- waiting --------------------------------------------------------------------------------

void TSockSession::wakeUp() { wake_ = true; }

// Waits until at least one event was handled, at most about 300 ms: a repeating step timer
// runs while the session waits, so an idle event loop still returns in time. Notifications
// (data, close, the time-out, a cancel) arrive as events and end the wait.
void TSockSession::WaitStep() {
  if (!wake_) {
    if (!stepTimer_->isActive()) stepTimer_->start(kWaitStepMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else {
    QCoreApplication::processEvents();
  }
  wake_ = false;
}

void TSockSession::StartTimer() {
  Status(8, u"Timer On"_s);
  TimedOut = false;
  timer_.SetEnabled(false);
  timer_.SetInterval(TimeOut);
  timer_.SetEnabled(true);
}

void TSockSession::StopTimer() {
  Status(8, u"Timer Off"_s);
  timer_.SetEnabled(false);
}

void TSockSession::Cork() { corked_ = true; }

void TSockSession::Uncork() { corked_ = false; }

void TSockSession::onTimeOut() {
  Status(8, u"Timer Triggered"_s);
  timer_.SetEnabled(false);
  TimedOut = true;
  wakeUp();
  Abort();
}

// --- notifications --------------------------------------------------------------------------

void TSockSession::receiveAll() {
  if (!socket_) return;
  try {
    for (;;) {
      const qint64 n = socket_->read(receiveBuffer_.data(), kPiece);
      if (n <= 0) break;
      queue_.Write(receiveBuffer_.constData(), n);
      if (n < kPiece) break;
    }
  } catch (...) {
    // Errors in a notification are swallowed; the reader times out or finds the line missing.
  }
  wakeUp();
}

void TSockSession::onConnected() {
  if (Tls == TlsMode::Implicit) return;  // connected once the handshake is done
  notificationOk_ = true;
  Connected = true;
  wakeUp();
  if (TSockSession::OnConnect) TSockSession::OnConnect(this);
}

void TSockSession::onEncrypted() {
  encrypted_ = true;
  if (Tls == TlsMode::Implicit && !Connected) {
    Connected = true;
    if (TSockSession::OnConnect) TSockSession::OnConnect(this);
  }
  wakeUp();
}

void TSockSession::onClosed() {
  receiveAll();  // what arrived before the close stays readable
  if (Connected) {
    Connected = false;
    CloseSocket();
    return;  // CloseSocket fired OnDisconnect
  }
  wakeUp();
}

void TSockSession::onError(QAbstractSocket::SocketError error) {
  if (error == QAbstractSocket::RemoteHostClosedError) return;  // the close notification follows
  notificationOk_ = false;
  LastSocketError = SocketErrorCode(error);
  wakeUp();
}

// --- connection -----------------------------------------------------------------------------

QHostAddress TSockSession::ResolveHost() {
  Status(8, u"Resolve Host"_s);
  const QString name = targetName();
  if (isDottedIPv4(name)) return QHostAddress(name);
  lookupResult_.clear();
  lookupDone_ = false;
  lookupOk_ = false;
  StartTimer();
  lookupId_ = QHostInfo::lookupHost(name, this, [this](const QHostInfo& info) {
    if (info.lookupId() != lookupId_) return;  // an abandoned earlier lookup
    lookupDone_ = true;
    lookupOk_ = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
    if (lookupOk_) {
      lookupResult_ = info.addresses().first();
      for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
          lookupResult_ = a;
          break;
        }
      }
    }
    wakeUp();
  });
  while (!lookupDone_ && !TimedOut && !Canceled) WaitStep();
  StopTimer();
  stepTimer_->stop();
  if (!lookupDone_) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  if (TimedOut) throw ESockError(u"Host Lookup Timed Out"_s);
  if (Canceled) throw ESockError(u"Host Lookup Canceled"_s);
  if (!lookupOk_) throw ESockError(u"Host Lookup Failed"_s);
  if (OnHostResolved) OnHostResolved(this);
  return lookupResult_;
}

void TSockSession::Connect() {
  Status(8, u"Connecting"_s);
  Canceled = false;
  queue_.Clear();
  if (Connected) throw ESockError(u"Already connected"_s);

  QHostAddress address;
  for (int attempt = 0;; ++attempt) {
    try {
      address = ResolveHost();
    } catch (const ESockError& e) {
      if (e.message() == u"Host Lookup Timed Out"_s || e.message() == u"Host Lookup Canceled"_s) throw;
      address.clear();
    }
    if (!address.isNull()) break;
    bool handled = false;
    if (attempt == 0 && OnInvalidHost) OnInvalidHost(handled);
    if (!handled) throw ESockError(u"Null Remote Address"_s);
  }
  const quint16 port = quint16(Proxy.isEmpty() ? Port : ProxyPort);

  lookupDone_ = false;
  notificationOk_ = true;
  LastSocketError = 0;
  if ((Tls == TlsMode::None) != (sslSocket() == nullptr)) {  // Tls changed since the socket was made
    socket_->disconnect(this);
    socket_.release()->deleteLater();
    openSocket();
  }
  if (QSslSocket* ssl = sslSocket()) {
    ssl->setSslConfiguration(tlsConfiguration());
    ssl->setPeerVerifyName(targetName());
  }
  if (Tls == TlsMode::Implicit) {
    sslSocket()->connectToHostEncrypted(address.toString(), port, targetName());
  } else {
    socket_->connectToHost(address, port);
  }
  StartTimer();
  while (!Connected && !TimedOut && !Canceled && notificationOk_) WaitStep();
  StopTimer();
  setLingerZero();
  if (Connected && !TimedOut && !Canceled && notificationOk_) {
    // Commands, header and body go out at once; Nagle and delayed ACKs would stall each mail.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return;
  }
  stepTimer_->stop();
  if (OnConnectionFailed) OnConnectionFailed(this);
  const QString tlsErrors = tlsErrors_;
  const int code = LastSocketError;
  if (TimedOut) {
    try {
      Disconnect();
    } catch (...) {
    }
    if (socket_->state() != QAbstractSocket::UnconnectedState) CloseSocket();
    throw ESockError(u"Connection Timed out"_s);
  }
  if (socket_->state() != QAbstractSocket::UnconnectedState) CloseSocket();
  if (Canceled) {
    Canceled = false;
    throw ESockError(u"Connection Canceled"_s);
  }
  if (!tlsErrors.isEmpty()) throw ESockError(u"TLS-Verbindung abgelehnt: "_s + tlsErrors);
  if (code != 0 && code != 10053) throw ESockError(SocketErrorText(code));
  throw ESockError(u"Connection Failed"_s);
}

void TSockSession::StartTlsHandshake() {
  queue_.Clear();  // RFC 3207 5: nothing read before the handshake may count afterwards
  tlsErrors_.clear();
  notificationOk_ = true;
  encrypted_ = false;
  QSslSocket* ssl = sslSocket();
  ssl->setSslConfiguration(tlsConfiguration());
  ssl->setPeerVerifyName(targetName());
  ssl->startClientEncryption();
  StartTimer();
  while (!encrypted_ && Connected && !TimedOut && !Canceled && notificationOk_) WaitStep();
  StopTimer();
  if (encrypted_ && Connected) return;
  const QString reason = !tlsErrors_.isEmpty() ? tlsErrors_ : socket_->errorString();
  if (Canceled) Canceled = false;
  if (Connected) CloseSocket();
  throw ESockError(u"TLS-Verbindung abgelehnt: "_s + reason);
}

void TSockSession::setLingerZero() {
  const qintptr fd = socket_->socketDescriptor();
  if (fd < 0) return;
  // A close resets the connection at once instead of lingering in the kernel.
  const linger option{1, 0};
  ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

void TSockSession::CloseSocket() {
  Status(4, u"Request Close Socket"_s);
  Connected = false;
  stepTimer_->stop();
  corked_ = false;
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    // Called from the socket's own notifications too, so it is deleted later.
    socket_.release()->deleteLater();
  }
  if (!destroying_ && OnDisconnect) OnDisconnect(this);
  wakeUp();
  if (!destroying_) openSocket();
}

void TSockSession::Disconnect() {
  Status(8, u"Disconnecting"_s);
  if (Connected) CloseSocket();
}

void TSockSession::Abort() {
  Status(8, u"Abort"_s);
  Cancel();
}

void TSockSession::Cancel() {
  Status(8, u"Canceling"_s);
  Canceled = true;
  wakeUp();
}

void TSockSession::CheckConnection() {
  Status(8, u"Checking Connection"_s);
  for (int pass = 0; !Connected; ++pass) {
    bool handled = false;
    if (pass == 0 && OnConnectionRequired) OnConnectionRequired(handled);
    if (!handled) throw Error(u"Not Connected"_s);
  }
}

void TSockSession::TranslateError(int code) {
  LastSocketError = code;
  if (code == 10035 || code <= 10000) return;
  Status(8, u"Looking Up Error Message"_s);
  throw ESockError(SocketErrorText(code));
}

// --- sending --------------------------------------------------------------------------------

void TSockSession::SendBuffer(const char* block, qint64 length) {
  Status(4, u"Sending Buffer"_s);
  StartTimer();
  try {
    if (!Canceled) {
      if (length == 0) length = qMin<qint64>(qstrnlen(block, 65535), 65535);
      if (!Connected || socket_->state() != QAbstractSocket::ConnectedState) TranslateError(kNotConnected);
      if (socket_->write(block, length) != length) TranslateError(SocketErrorCode(socket_->error()));
      if (!corked_) socket_->flush();
      while (!corked_ && socket_->bytesToWrite() > 0 && !Canceled && !TimedOut) {
        WaitStep();
        if (!Connected) TranslateError(LastSocketError > 10000 ? LastSocketError : kNotConnected);
      }
    }
  } catch (...) {
    StopTimer();
    throw;
  }
  StopTimer();
  if (Canceled) {
    Canceled = false;
    throw EAbortError(u"Socket send aborted"_s);
  }
}

void TSockSession::WriteBytes(const QByteArray& bytes) {
  if (bytes.size() <= 65535) {
    if (!bytes.isEmpty()) SendBuffer(bytes.constData(), bytes.size());
    return;
  }
  QByteArray copy = bytes;
  QBuffer stream(&copy);
  stream.open(QIODevice::ReadOnly);
  SendStream(stream);
}

void TSockSession::Write(const QString& text) {
  Status(8, u"Write"_s);
  WriteBytes(cp1252::encode(text));
}

void TSockSession::Writeln(const QString& text) {
  Status(8, u"Writeln"_s);
  WriteBytes(cp1252::encode(text) + "\r\n");
}

void TSockSession::SendStream(QIODevice& stream) {
  Status(8, u"SendStream"_s);
  stream.seek(0);
  if (!Canceled) {
    BytesSent = 0;
    BytesTotal = stream.size();
    QByteArray piece(kPiece, Qt::Uninitialized);
    while (BytesSent < BytesTotal && !Canceled) {
      const qint64 n = stream.read(piece.data(), kPiece);
      if (n <= 0) break;
      if (!Connected || socket_->state() != QAbstractSocket::ConnectedState) TranslateError(kNotConnected);
      if (socket_->write(piece.constData(), n) != n) TranslateError(SocketErrorCode(socket_->error()));
      if (!corked_ || socket_->bytesToWrite() > kPiece) socket_->flush();
      BytesSent += n;
      if (OnPacketSent) OnPacketSent(this);
      if (!corked_) QCoreApplication::processEvents();
      // Keep Qt's write buffer small: wait until the kernel took most of it.
      while (Connected && socket_->bytesToWrite() > kPiece && !Canceled) WaitStep();
    }
  }
  if (Canceled) {
    Canceled = false;
    throw EAbortError(u"Socket send aborted"_s);
  }
}

// --- receiving ------------------------------------------------------------------------------

bool TSockSession::DataAvailable() {
  if (socket_->bytesAvailable() > 0) {
    receiveAll();
    return true;
  }
  const bool answer = queue_.TotalCount() > 0;
  if (!answer && Connected && socket_->state() == QAbstractSocket::UnconnectedState) {
    ClearInput();
    CloseSocket();
  }
  return answer;
}

QByteArray TSockSession::ReadLnBytes() {
  Status(8, u"ReadLn"_s);
  StartTimer();
  qint64 n = 0;
  bool firstWait = true;
  while (!TimedOut && !Canceled) {
    if (DataAvailable() && (n = queue_.Search("\n")) > 0) break;
    n = 0;
    // The peer has closed and no whole line is left: no line can come any more.
    if (!Connected) break;
    if (firstWait) {
      // A server on the same network answers within a millisecond: wait that long for the
      // socket alone, which spares the event loop's round (two system calls a reply) and is
      // far too short for anyone to notice. Then the ordinary wait steps follow.
      firstWait = false;
      if (socket_->waitForReadyRead(kSocketOnlyWaitMs)) continue;
    }
    WaitStep();
  }
  StopTimer();
  QByteArray line;
  if (n > 0) {
    line.resize(n);
    queue_.Read(line.data(), n);
  }
  if (Canceled) {
    Canceled = false;
    throw EAbortError(u"Socket readln aborted"_s);
  }
  if (n == 0) TranslateError(kNotConnected);
  return line;
}

QString TSockSession::ReadLn() { return cp1252::decode(ReadLnBytes()); }

QString TSockSession::Transaction(const QString& command) {
  Status(8, u"Transaction"_s);
  ReplyNumber = 0;
  Writeln(command);
  LastReply = ReadLn();
  if (!LastReply.isEmpty()) {
    Status(1, LastReply);
    qint64 number = 0;
    for (qsizetype i = 0; i < LastReply.size() && i < 10 && LastReply[i] >= u'0' && LastReply[i] <= u'9'; ++i) {
      number = number * 10 + LastReply[i].digitValue();
    }
    ReplyNumber = int(quint16(number));
  }
  return LastReply;
}

void TSockSession::ClearInput() {
  Status(8, u"Clearing Input"_s);
  if (socket_) socket_->read(kPiece);
}

}  // namespace kalmora
