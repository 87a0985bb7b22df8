#include "core/net/SockSession.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <QCryptographicHash>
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

// The faults of a certificate's chain and name: all that a pinned certificate may show.
constexpr QSslError::SslError kChainAndNameErrors[] = {
    QSslError::SelfSignedCertificate,
    QSslError::SelfSignedCertificateInChain,
    QSslError::UnableToGetIssuerCertificate,
    QSslError::UnableToGetLocalIssuerCertificate,
    QSslError::UnableToVerifyFirstCertificate,
    QSslError::CertificateUntrusted,
    QSslError::InvalidCaCertificate,
    QSslError::PathLengthExceeded,
    QSslError::SubjectIssuerMismatch,
    QSslError::AuthorityIssuerSerialNumberMismatch,
    QSslError::HostNameMismatch,
};

bool isDottedIPv4(const QString& name) {
  QHostAddress address;
  return name.count(u'.') == 3 && address.setAddress(name) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

}  // namespace

int SockSession::socketErrorCode(QAbstractSocket::SocketError error) { return winsockErrorCode(error); }

SockSession::SockSession() : receiveBuffer_(kPiece + 1, Qt::Uninitialized), spin_(QThread::idealThreadCount() > 1) {
  eventClock_.start();
  report(8, u"Create"_s);
  timer_.setEnabled(false);
  timer_.setOnTimer([this] { onTimeOut(); });
  report(8, u"Initializing Winsock"_s);
  openSocket();
}

SockSession::~SockSession() {
  report(8, u"Destroy"_s);
  destroying_ = true;
  canceled = true;
  timer_.setEnabled(false);
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
}

// A plain session uses a plain TCP socket (less buffering per reply); TLS needs QSslSocket from
// the first byte, since STARTTLS upgrades the standing connection.
void SockSession::openSocket() {
  encrypted_ = false;
  if (tls == TlsMode::None) {
    socket_ = std::make_unique<QTcpSocket>();
  } else {
    auto ssl = std::make_unique<QSslSocket>();
    connect(ssl.get(), &QSslSocket::encrypted, this, &SockSession::onEncrypted);
    connect(ssl.get(), &QSslSocket::encryptedBytesWritten, this, [this] { wakeUp(); });
    connect(ssl.get(), &QSslSocket::sslErrors, this,
            [this, s = ssl.get()](const QList<QSslError>& errors) { onTlsErrors(*s, errors); });
    socket_ = std::move(ssl);
  }
  QTcpSocket* s = socket_.get();
  connect(s, &QTcpSocket::readyRead, this, [this] { receiveAll(); });
  connect(s, &QTcpSocket::connected, this, &SockSession::onConnected);
  connect(s, &QTcpSocket::disconnected, this, &SockSession::onClosed);
  connect(s, &QTcpSocket::errorOccurred, this, &SockSession::onError);
  connect(s, &QTcpSocket::bytesWritten, this, [this] { wakeUp(); });
}

// The system's trust store, plus the owner's caCertificates when there are any.
QSslConfiguration SockSession::tlsConfiguration() const {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  if (!caCertificates.isEmpty()) config.setCaCertificates(QSslConfiguration::systemCaCertificates() + caCertificates);
  return config;
}

QSslSocket* SockSession::sslSocket() const { return qobject_cast<QSslSocket*>(socket_.get()); }

void SockSession::report(int level, const QString& text) {
  if (reportLevel < level) return;
  if (destroying_ || !onStatus) return;
  try {
    onStatus(this, text);
  } catch (...) {
    // A failing status handler must not end the protocol step.
  }
}

// --- waiting --------------------------------------------------------------------------------

void SockSession::wakeUp() { wake_ = true; }

// Waits until at least one event was handled, at most about 300 ms (one step of the EventWait).
// Notifications (data, close, the time-out, a cancel) arrive as events and end the wait; after
// one that came already, the step only runs what is pending.
void SockSession::waitStep() {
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
    if (raw_.waitFor(writable, msUntilEventsDue())) return;
  }
  raw_.setNotify(writable, true);
  waitStep();
  raw_.setNotify(writable, false);
}

// Most steps end before the event loop runs once, so the time-out only notes its deadline here;
// the timer itself starts when the event loop runs (armTimer), with the time that is left.
void SockSession::startTimeOut() {
  report(8, u"Timer On"_s);
  timedOut = false;
  if (timerRunning_) timer_.setEnabled(false);
  timerRunning_ = false;
  timerArmed_ = timeOut > 0;
  if (timerArmed_) timeOutDeadline_.setRemainingTime(timeOut, Qt::PreciseTimer);
}

void SockSession::stopTimeOut() {
  report(8, u"Timer Off"_s);
  if (timerRunning_) timer_.setEnabled(false);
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
  timer_.setInterval(int(left));
  timer_.setEnabled(true);
  timerRunning_ = true;
}

void SockSession::cork() { corked_ = true; }

void SockSession::uncork() { corked_ = false; }

void SockSession::onTimeOut() {
  report(8, u"Timer Triggered"_s);
  timer_.setEnabled(false);
  timerRunning_ = false;
  timerArmed_ = false;
  timedOut = true;
  wakeUp();
  abort();
}

// --- notifications --------------------------------------------------------------------------

void SockSession::receiveAll() {
  if (!socket_) return;
  try {
    for (;;) {
      const qint64 n = socket_->read(receiveBuffer_.data(), kPiece);
      if (n <= 0) break;
      queue_.write(receiveBuffer_.constData(), n);
      if (n < kPiece) break;
    }
  } catch (...) {
    // Errors in a notification are swallowed; the reader times out or finds the line missing.
  }
  wakeUp();
}

void SockSession::onConnected() {
  if (tls == TlsMode::Implicit) return;  // connected once the handshake is done
  notificationOk_ = true;
  connected = true;
  wakeUp();
  if (SockSession::onConnect) SockSession::onConnect(this);
}

void SockSession::onEncrypted() {
  encrypted_ = true;
  if (tls == TlsMode::Implicit && !connected) {
    connected = true;
    if (SockSession::onConnect) SockSession::onConnect(this);
  }
  wakeUp();
}

void SockSession::onClosed() {
  receiveAll();  // what arrived before the close stays readable
  if (connected) {
    connected = false;
    closeSocket();
    return;  // closeSocket fired onDisconnect
  }
  wakeUp();
}

void SockSession::onError(QAbstractSocket::SocketError error) {
  if (error == QAbstractSocket::RemoteHostClosedError) return;  // the close notification follows
  notificationOk_ = false;
  // A handshake that failed without certificate errors (no common protocol, an alert): Qt's text
  // is all there is, and the socket that holds it may be replaced before the session reports it.
  const bool tlsFailure = error == QAbstractSocket::SslHandshakeFailedError ||
                          error == QAbstractSocket::SslInternalError ||
                          error == QAbstractSocket::SslInvalidUserDataError;
  if (tlsFailure && tlsErrors_.isEmpty() && socket_) tlsErrors_ = socket_->errorString();
  lastSocketError = socketErrorCode(error);
  wakeUp();
}

// Verification failed: a pinned certificate is accepted despite the faults of its chain and name,
// anything else ends the handshake, and the reasons and the certificate are kept for the error.
void SockSession::onTlsErrors(QSslSocket& ssl, const QList<QSslError>& errors) {
  tlsPeer_ = ssl.peerCertificate();
  if (acceptPinned(errors)) {
    report(8, u"Pinned Certificate Accepted"_s);
    ssl.ignoreSslErrors(errors);
    return;
  }
  QStringList texts;
  for (const QSslError& e : errors) {
    if (!texts.contains(e.errorString())) texts << e.errorString();
  }
  tlsErrors_ = texts.join(u"; "_s);
}

bool SockSession::acceptPinned(const QList<QSslError>& errors) const {
  if (!tlsPeer_ || tlsPeer_->isNull() || !pinnedCertificates.contains(tlsPeer_->digest(QCryptographicHash::Sha256))) {
    return false;
  }
  return std::all_of(errors.begin(), errors.end(), [this](const QSslError& e) {
    // A certificate of the chain above the pinned one does not count, whatever its fault.
    if (!e.certificate().isNull() && e.certificate() != *tlsPeer_) return true;
    return std::find(std::begin(kChainAndNameErrors), std::end(kChainAndNameErrors), e.error()) !=
           std::end(kChainAndNameErrors);
  });
}

void SockSession::forgetTlsFailure() {
  tlsErrors_.clear();
  tlsPeer_.reset();
}

// --- connection -----------------------------------------------------------------------------

QHostAddress SockSession::resolveHost() {
  report(8, u"Resolve Host"_s);
  const QString name = targetName();
  if (isDottedIPv4(name)) return QHostAddress(name);
  lookupResult_.clear();
  lookupDone_ = false;
  lookupOk_ = false;
  startTimeOut();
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
  while (!lookupDone_ && !timedOut && !canceled) waitStep();
  stopTimeOut();
  wait_.stop();
  if (!lookupDone_) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  if (timedOut) throw socketError(SocketFailure::LookupTimedOut);
  if (canceled) throw socketError(SocketFailure::LookupCanceled);
  if (!lookupOk_) throw socketError(SocketFailure::LookupFailed);
  if (onHostResolved) onHostResolved(this);
  return lookupResult_;
}

void SockSession::connectToServer() {
  report(8, u"Connecting"_s);
  canceled = false;
  queue_.clear();
  if (connected) throw socketError(SocketFailure::AlreadyConnected);
  forgetTlsFailure();

  QHostAddress address;
  for (int attempt = 0;; ++attempt) {
    try {
      address = resolveHost();
    } catch (const ESockError& e) {
      if (e.failure() == SocketFailure::LookupTimedOut || e.failure() == SocketFailure::LookupCanceled) throw;
      address.clear();
    }
    if (!address.isNull()) break;
    bool handled = false;
    if (attempt == 0 && onInvalidHost) onInvalidHost(handled);
    if (!handled) throw socketError(SocketFailure::NoAddress);
  }
  const quint16 targetPort = quint16(proxy.isEmpty() ? port : proxyPort);

  lookupDone_ = false;
  notificationOk_ = true;
  lastSocketError = 0;
  if ((tls == TlsMode::None) != (sslSocket() == nullptr)) {  // Tls changed since the socket was made
    socket_->disconnect(this);
    socket_.release()->deleteLater();
    openSocket();
  }
  if (QSslSocket* ssl = sslSocket()) {
    ssl->setSslConfiguration(tlsConfiguration());
    ssl->setPeerVerifyName(targetName());
  }
  if (tls == TlsMode::Implicit) {
    sslSocket()->connectToHostEncrypted(address.toString(), targetPort, targetName());
  } else {
    socket_->connectToHost(address, targetPort);
  }
  startTimeOut();
  while (!connected && !timedOut && !canceled && notificationOk_) waitStep();
  stopTimeOut();
  setLingerZero();
  if (connected && !timedOut && !canceled && notificationOk_) {
    // Commands, header and body go out at once; Nagle and delayed ACKs would stall each mail.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (tls == TlsMode::None) adoptDescriptor();
    return;
  }
  wait_.stop();
  if (onConnectionFailed) onConnectionFailed(this);
  const QString tlsErrors = tlsErrors_;
  const int code = lastSocketError;
  if (timedOut) {
    try {
      disconnectFromServer();
    } catch (...) {
    }
    if (socket_->state() != QAbstractSocket::UnconnectedState) closeSocket();
    throw socketError(SocketFailure::ConnectTimedOut);
  }
  if (socket_->state() != QAbstractSocket::UnconnectedState) closeSocket();
  if (canceled) {
    canceled = false;
    throw socketError(SocketFailure::ConnectCanceled);
  }
  if (!tlsErrors.isEmpty()) throw tlsRefusedError(tlsErrors, tlsPeer_ ? *tlsPeer_ : QSslCertificate());
  if (code != 0 && code != 10053) throw socketError(SocketFailure::Winsock, code);
  throw socketError(SocketFailure::ConnectFailed);
}

void SockSession::startTlsHandshake() {
  queue_.clear();  // RFC 3207 5: nothing read before the handshake may count afterwards
  forgetTlsFailure();
  notificationOk_ = true;
  encrypted_ = false;
  QSslSocket* ssl = sslSocket();
  ssl->setSslConfiguration(tlsConfiguration());
  ssl->setPeerVerifyName(targetName());
  ssl->startClientEncryption();
  startTimeOut();
  while (!encrypted_ && connected && !timedOut && !canceled && notificationOk_) waitStep();
  stopTimeOut();
  if (encrypted_ && connected) return;
  // A close during the handshake replaced the socket already; the reasons were kept.
  QString reason = tlsErrors_;
  if (reason.isEmpty()) {
    reason = timedOut     ? u"Zeitüberschreitung"_s
             : canceled   ? u"Abgebrochen"_s
             : !connected ? u"Der Server hat die Verbindung beendet."_s
                          : socket_->errorString();
  }
  if (canceled) canceled = false;
  if (connected) closeSocket();
  throw tlsRefusedError(reason, tlsPeer_ ? *tlsPeer_ : QSslCertificate());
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
  if (!raw_.adopt(socket_->socketDescriptor(), [this] { wakeUp(); })) return;
  socket_->disconnect(this);
  socket_->abort();
}

bool SockSession::socketReady() const {
  return raw_.isOpen() || (socket_ && socket_->state() == QAbstractSocket::ConnectedState);
}

void SockSession::closeSocket() {
  report(4, u"Request Close Socket"_s);
  connected = false;
  wait_.stop();
  corked_ = false;
  pending_.resize(0);
  raw_.close();
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    // Called from the socket's own notifications too, so it is deleted later.
    socket_.release()->deleteLater();
  }
  if (!destroying_ && onDisconnect) onDisconnect(this);
  wakeUp();
  if (!destroying_) openSocket();
}

void SockSession::disconnectFromServer() {
  report(8, u"Disconnecting"_s);
  if (connected) closeSocket();
}

void SockSession::abort() {
  report(8, u"Abort"_s);
  cancel();
}

void SockSession::cancel() {
  report(8, u"Canceling"_s);
  canceled = true;
  wakeUp();
}

void SockSession::checkConnection() {
  report(8, u"Checking Connection"_s);
  for (int pass = 0; !connected; ++pass) {
    bool handled = false;
    if (pass == 0 && onConnectionRequired) onConnectionRequired(handled);
    if (!handled) throw Error(u"Not Connected"_s);
  }
}

void SockSession::translateError(int code) {
  lastSocketError = code;
  if (code == 10035 || code <= 10000) return;
  report(8, u"Looking Up Error Message"_s);
  throw socketError(SocketFailure::Winsock, code);
}

}  // namespace kalmora
