#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/net/RawSocket.h"
#include "core/net/ReceiveQueue.h"
#include "core/net/ReplySpin.h"
#include "core/net/SessionTimer.h"
#include "core/platform/EventWait.h"

namespace kalmora {

// Transport security of a session. None keeps the plain dialogue; StartTls upgrades after the
// greeting (SMTP "STARTTLS", RFC 3207; POP3 "STLS", RFC 2595); Implicit speaks TLS from the first
// byte (ports 465, 995). The certificate is verified against the system's trust store plus
// caCertificates; a certificate whose SHA-256 digest is among pinnedCertificates is accepted
// whatever its chain and name (an expired one is not).
enum class TlsMode { None = 0, StartTls = 1, Implicit = 2 };

// A line-oriented TCP client, base of the SMTP and POP3 sessions. Everything runs on the thread
// that owns the session. No call blocks the thread outright: every wait proceeds in steps of at
// most 300 ms that run the event loop (EventWait), so socket notifications, the time-out timer
// and a cancel button keep working. Only the first wait for a reply looks at the socket alone,
// and only until pending events are due again (they are processed at least every 20 ms while the
// session works).
//
// A plain session (no TLS) connects with QTcpSocket, then reads and writes the connected
// socket's descriptor directly (RawSocket): a command and its reply cost one send and one
// receive. TLS sessions stay on QSslSocket.
//
// Failures raise: ESockError (lookup, connect, socket and TLS failures, texts such as
// "Connection Timed out" or "10061:Connection refused"), EAbortError (a wait ended by Cancel or
// the time-out: "Socket readln aborted", "Socket send aborted"), Error "Not Connected". Every
// raise leaves the session usable; after an abort Canceled is clear again and timedOut tells a
// time-out from a user's cancel until the next timer start.
//
// Status reports go to onStatus when reportLevel is at least their level: 1 the reply lines of
// Transaction, 4 also "Sending Buffer" and "Request Close Socket", 8 every step.
class SockSession : public QObject {
 public:
  SockSession();
  ~SockSession() override;

  // Properties set by the owner.
  QString host;   // server name or dotted IPv4 address
  int port = 0;   // each subclass sets its own default
  QString proxy;  // when set: connect to this host and proxyPort instead (no proxy protocol)
  int proxyPort = 0;
  int timeOut = 0;  // ms for lookup, connect, sendBuffer, readLine and the TLS handshake; 0 = none
  int reportLevel = 0;
  TlsMode tls = TlsMode::None;
  QList<QSslCertificate> caCertificates;  // trusted in addition to the system's store
  QList<QByteArray> pinnedCertificates;   // SHA-256 digests of server certificates accepted as they are

  // State.
  bool connected = false;
  bool canceled = false;
  bool timedOut = false;
  int replyNumber = 0;      // leading digits of the last reply, 0 when it had none
  QString lastReply;        // the last reply line with its CR LF
  int lastSocketError = 0;  // the Winsock-style code of the last failed socket call
  qint64 bytesSent = 0;     // progress of the running sendStream
  qint64 bytesTotal = 0;

  // Events.
  std::function<void(SockSession*, const QString&)> onStatus;
  std::function<void(SockSession*)> onHostResolved;
  std::function<void(bool& handled)> onInvalidHost;  // handled: try the lookup once more
  std::function<void(SockSession*)> onConnect;       // the TCP (and TLS) connection stands
  std::function<void(SockSession*)> onConnectionFailed;
  std::function<void(SockSession*)> onDisconnect;
  std::function<void(bool& handled)> onConnectionRequired;  // handled: the handler connected
  std::function<void(SockSession*)> onPacketSent;

  // Resolves, connects (and for Implicit TLS completes the handshake). Raises when connected.
  virtual void connectToServer();
  // Closes the connection if there is one.
  virtual void disconnectFromServer();
  // Sends the command and CR LF, reads one reply line, sets replyNumber; returns the line.
  virtual QString transaction(const QString& command);
  // Ends the operation that is waiting (the time-out handler calls it too).
  virtual void abort();
  void cancel();
  // Raises "Not Connected" unless connected (or onConnectionRequired connected the session).
  void checkConnection();

  void write(const QString& text);
  void writeLine(const QString& text);
  void writeBytes(const QByteArray& bytes);  // Write without the text conversion
  void sendBuffer(const char* block, qint64 length);
  // Sends the whole stream from its start; fires onPacketSent after every accepted piece. No
  // time-out applies, only Cancel ends it early.
  void sendStream(QIODevice& stream);
  // The next received line with its CR LF (bytes as Windows-1252 text).
  QString readLine();
  QByteArray readLineBytes();
  bool dataAvailable();
  // Discards what the network has pending.
  void clearInput();

  // The Winsock code for one of Qt's socket errors.
  static int socketErrorCode(QAbstractSocket::SocketError error);

 protected:
  void report(int level, const QString& text);
  // TLS on the standing connection (after STARTTLS or STLS was accepted).
  void startTlsHandshake();
  void closeSocket();
  // Raises the Winsock text for code unless it is 10035 (would block) or not above 10000.
  void translateError(int code);
  void waitStep();
  void startTimeOut();
  void stopTimeOut();
  // While corked, sendBuffer and sendStream only queue their bytes; the next write after Uncork
  // sends everything queued with it, so a mail's header, body and end of data leave together.
  void cork();
  void uncork();
  ReceiveQueue& queue() { return queue_; }
  bool destroying_ = false;

 private:
  static constexpr qint64 kPiece = 65536;
  static constexpr int kNotConnected = 10057;  // Winsock: socket is not connected

  void openSocket();
  void wakeUp();
  void receiveAll();
  void onConnected();
  void onEncrypted();
  void onClosed();
  void onError(QAbstractSocket::SocketError error);
  void onTlsErrors(QSslSocket& ssl, const QList<QSslError>& errors);
  bool acceptPinned(const QList<QSslError>& errors) const;
  void forgetTlsFailure();
  void onTimeOut();
  QHostAddress resolveHost();
  QString targetName() const { return proxy.isEmpty() ? host : proxy; }
  void setLingerZero();
  // The plain connection: the descriptor taken over from socket_ after connecting.
  void adoptDescriptor();
  bool socketReady() const;
  void processDueEvents();
  void armTimer();
  int msUntilEventsDue() const;
  void waitRaw(bool writable, bool& first);
  void pullRaw(bool wait = false);
  bool pollForLine(const QElapsedTimer& waited);
  void queueOrSend(const char* data, qint64 length);
  void sendRaw(const char* data, qint64 length);

  QSslSocket* sslSocket() const;  // null for a plain session
  QSslConfiguration tlsConfiguration() const;

  std::unique_ptr<QTcpSocket> socket_;
  ReceiveQueue queue_;
  SessionTimer timer_;
  QDeadlineTimer timeOutDeadline_;
  bool timerArmed_ = false;    // a step's time-out counts
  bool timerRunning_ = false;  // and timer_ runs for it
  EventWait wait_;
  bool wake_ = false;
  bool corked_ = false;
  bool notificationOk_ = true;
  bool lookupDone_ = false;
  bool lookupOk_ = false;
  int lookupId_ = -1;
  bool encrypted_ = false;
  QString tlsErrors_;  // why the last handshake failed, as Qt says it
  // The certificate the server showed in it. Made only then: a certificate object loads the TLS
  // library, which a plain session never needs.
  std::optional<QSslCertificate> tlsPeer_;
  QHostAddress lookupResult_;
  QByteArray receiveBuffer_;
  RawSocket raw_;
  ReplySpin spin_;
  QByteArray pending_;  // corked bytes of the plain connection
  QByteArray sendPiece_;
  QElapsedTimer eventClock_;  // since pending events were last processed
};

}  // namespace kalmora
