#include "core/net/SockSession.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <algorithm>

#include "core/net/SocketErrors.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr int kEventIntervalMs = 20;

bool isDottedIPv4(const QString& name) {
  QHostAddress address;
  return name.count(u'.') == 3 && address.setAddress(name) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

}  // namespace

int SockSession::SocketErrorCode(QAbstractSocket::SocketError error) { return WinsockErrorCode(error); }

SockSession::SockSession() : receiveBuffer_(kPiece + 1, Qt::Uninitialized), spin_(QThread::idealThreadCount() > 1) {
  eventClock_.start();
  Status(8, u"Create"_s);
  timer_.SetEnabled(false);
  timer_.SetOnTimer([this] { onTimeOut(); });
  Status(8, u"Initializing Winsock"_s);
  openSocket();
}

SockSession::~SockSession() {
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
void SockSession::openSocket() {
  encrypted_ = false;
  tlsErrors_.clear();
  if (Tls == TlsMode::None) {
    socket_ = std::make_unique<QTcpSocket>();
  } else {
    auto ssl = std::make_unique<QSslSocket>();
    connect(ssl.get(), &QSslSocket::encrypted, this, &SockSession::onEncrypted);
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
  connect(s, &QTcpSocket::connected, this, &SockSession::onConnected);
  connect(s, &QTcpSocket::disconnected, this, &SockSession::onClosed);
  connect(s, &QTcpSocket::errorOccurred, this, &SockSession::onError);
  connect(s, &QTcpSocket::bytesWritten, this, [this] { wakeUp(); });
}

// The system's trust store, plus the owner's CaCertificates when there are any.
QSslConfiguration SockSession::tlsConfiguration() const {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  if (!CaCertificates.isEmpty()) config.setCaCertificates(QSslConfiguration::systemCaCertificates() + CaCertificates);
  return config;
}

QSslSocket* SockSession::sslSocket() const { return qobject_cast<QSslSocket*>(socket_.get()); }

void SockSession::Status(int level, const QString& text) {
  if (ReportLevel < level) return;
  if (destroying_ || !OnStatus) return;
  try {
    OnStatus(this, text);
  } catch (...) {
    // A failing status handler must not end the protocol step.
  }
}

// --- waiting --------------------------------------------------------------------------------

void SockSession::wakeUp() { wake_ = true; }

// Waits until at least one event was handled, at most about 300 ms (one step of the EventWait).
// Notifications (data, close, the time-out, a cancel) arrive as events and end the wait; after
// one that came already, the step only runs what is pending.
void SockSession::WaitStep() {
  armTimer();
  wait_.step(wake_ ? 0 : EventWait::kStepMs);
  wake_ = false;
  eventClock_.restart();
}

// A session that never has to wait (a fast server) still lets pending events through now and
// then, so the time-out timer, a cancel button and repaints are not starved.
void SockSession::processDueEvents() {
  if (!eventClock_.hasExpired(kEventIntervalMs)) return;
  armTimer();
  wait_.step(0);
  eventClock_.restart();
}

int SockSession::msUntilEventsDue() const {
  return int(std::clamp<qint64>(kEventIntervalMs - eventClock_.elapsed(), 0, kEventIntervalMs));
}

// The first wait of a step polls the socket alone until events are due (a server on the same
// network answers within a millisecond, and the event loop's round costs more than the wait);
// later waits are wait steps that the socket's notifier ends.
void SockSession::waitRaw(bool writable, bool& first) {
  if (first) {
    first = false;
    if (raw_.WaitFor(writable, msUntilEventsDue())) return;
  }
  raw_.SetNotify(writable, true);
  WaitStep();
  raw_.SetNotify(writable, false);
}

// Most steps end before the event loop runs once, so the time-out only notes its deadline here;
// the timer itself starts when the event loop runs (armTimer), with the time that is left.
void SockSession::StartTimer() {
  Status(8, u"Timer On"_s);
  TimedOut = false;
  if (timerRunning_) timer_.SetEnabled(false);
  timerRunning_ = false;
  timerArmed_ = TimeOut > 0;
  if (timerArmed_) timeOutDeadline_.setRemainingTime(TimeOut, Qt::PreciseTimer);
}

void SockSession::StopTimer() {
  Status(8, u"Timer Off"_s);
  if (timerRunning_) timer_.SetEnabled(false);
  timerRunning_ = false;
  timerArmed_ = false;
}

void SockSession::armTimer() {
  if (!timerArmed_ || timerRunning_) return;
  const qint64 left = timeOutDeadline_.remainingTime();
  if (left <= 0) {
    timerArmed_ = false;
    onTimeOut();
    return;
  }
  timer_.SetInterval(int(left));
  timer_.SetEnabled(true);
  timerRunning_ = true;
}

void SockSession::Cork() { corked_ = true; }

void SockSession::Uncork() { corked_ = false; }

void SockSession::onTimeOut() {
  Status(8, u"Timer Triggered"_s);
  timer_.SetEnabled(false);
  timerRunning_ = false;
  timerArmed_ = false;
  TimedOut = true;
  wakeUp();
  Abort();
}

// --- notifications --------------------------------------------------------------------------

void SockSession::receiveAll() {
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

void SockSession::onConnected() {
  if (Tls == TlsMode::Implicit) return;  // connected once the handshake is done
  notificationOk_ = true;
  Connected = true;
  wakeUp();
  if (SockSession::OnConnect) SockSession::OnConnect(this);
}

void SockSession::onEncrypted() {
  encrypted_ = true;
  if (Tls == TlsMode::Implicit && !Connected) {
    Connected = true;
    if (SockSession::OnConnect) SockSession::OnConnect(this);
  }
  wakeUp();
}

void SockSession::onClosed() {
  receiveAll();  // what arrived before the close stays readable
  if (Connected) {
    Connected = false;
    CloseSocket();
    return;  // CloseSocket fired OnDisconnect
  }
  wakeUp();
}

void SockSession::onError(QAbstractSocket::SocketError error) {
  if (error == QAbstractSocket::RemoteHostClosedError) return;  // the close notification follows
  notificationOk_ = false;
  LastSocketError = SocketErrorCode(error);
  wakeUp();
}

// --- connection -----------------------------------------------------------------------------

QHostAddress SockSession::ResolveHost() {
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
  wait_.stop();
  if (!lookupDone_) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  if (TimedOut) throw SocketError(SocketFailure::LookupTimedOut);
  if (Canceled) throw SocketError(SocketFailure::LookupCanceled);
  if (!lookupOk_) throw SocketError(SocketFailure::LookupFailed);
  if (OnHostResolved) OnHostResolved(this);
  return lookupResult_;
}

void SockSession::Connect() {
  Status(8, u"Connecting"_s);
  Canceled = false;
  queue_.Clear();
  if (Connected) throw SocketError(SocketFailure::AlreadyConnected);

  QHostAddress address;
  for (int attempt = 0;; ++attempt) {
    try {
      address = ResolveHost();
    } catch (const ESockError& e) {
      if (e.failure() == SocketFailure::LookupTimedOut || e.failure() == SocketFailure::LookupCanceled) throw;
      address.clear();
    }
    if (!address.isNull()) break;
    bool handled = false;
    if (attempt == 0 && OnInvalidHost) OnInvalidHost(handled);
    if (!handled) throw SocketError(SocketFailure::NoAddress);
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
    if (Tls == TlsMode::None) adoptDescriptor();
    return;
  }
  wait_.stop();
  if (OnConnectionFailed) OnConnectionFailed(this);
  const QString tlsErrors = tlsErrors_;
  const int code = LastSocketError;
  if (TimedOut) {
    try {
      Disconnect();
    } catch (...) {
    }
    if (socket_->state() != QAbstractSocket::UnconnectedState) CloseSocket();
    throw SocketError(SocketFailure::ConnectTimedOut);
  }
  if (socket_->state() != QAbstractSocket::UnconnectedState) CloseSocket();
  if (Canceled) {
    Canceled = false;
    throw SocketError(SocketFailure::ConnectCanceled);
  }
  if (!tlsErrors.isEmpty()) throw SocketError(SocketFailure::TlsRefused, 0, tlsErrors);
  if (code != 0 && code != 10053) throw SocketError(SocketFailure::Winsock, code);
  throw SocketError(SocketFailure::ConnectFailed);
}

void SockSession::StartTlsHandshake() {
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
  throw SocketError(SocketFailure::TlsRefused, 0, reason);
}

void SockSession::setLingerZero() {
  const qintptr fd = socket_->socketDescriptor();
  if (fd < 0) return;
  // A close resets the connection at once instead of lingering in the kernel.
  const linger option{1, 0};
#ifdef Q_OS_WIN
  ::setsockopt(SOCKET(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option), int(sizeof option));
#else
  ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &option, sizeof option);
#endif
}

// The plain connection continues on a duplicate of the descriptor; Qt's socket lets its own go
// (a close without shutdown, so the connection stands) and is not used until the next connect.
void SockSession::adoptDescriptor() {
  receiveAll();  // what Qt has buffered already
  // Should the descriptor not be taken, the session goes on with Qt's socket.
  if (!raw_.Adopt(socket_->socketDescriptor(), [this] { wakeUp(); })) return;
  socket_->disconnect(this);
  socket_->abort();
}

bool SockSession::socketReady() const {
  return raw_.IsOpen() || (socket_ && socket_->state() == QAbstractSocket::ConnectedState);
}

void SockSession::CloseSocket() {
  Status(4, u"Request Close Socket"_s);
  Connected = false;
  wait_.stop();
  corked_ = false;
  pending_.resize(0);
  raw_.Close();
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

void SockSession::Disconnect() {
  Status(8, u"Disconnecting"_s);
  if (Connected) CloseSocket();
}

void SockSession::Abort() {
  Status(8, u"Abort"_s);
  Cancel();
}

void SockSession::Cancel() {
  Status(8, u"Canceling"_s);
  Canceled = true;
  wakeUp();
}

void SockSession::CheckConnection() {
  Status(8, u"Checking Connection"_s);
  for (int pass = 0; !Connected; ++pass) {
    bool handled = false;
    if (pass == 0 && OnConnectionRequired) OnConnectionRequired(handled);
    if (!handled) throw Error(u"Not Connected"_s);
  }
}

void SockSession::TranslateError(int code) {
  LastSocketError = code;
  if (code == 10035 || code <= 10000) return;
  Status(8, u"Looking Up Error Message"_s);
  throw SocketError(SocketFailure::Winsock, code);
}

}  // namespace kalmora
