// SockSession: sending and receiving.
#include <QBuffer>
#include <QElapsedTimer>
#include <QThread>

#include "core/net/SockSession.h"
#include "core/net/SocketErrors.h"
#include "core/platform/Cp1252.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr int kSocketOnlyWaitMs = 2;

}  // namespace

// --- sending --------------------------------------------------------------------------------

// Plain connection: sends everything, waiting while the kernel's buffer is full; returns early
// only when Canceled is set (the time-out sets it too).
void SockSession::sendRaw(const char* data, qint64 length) {
  bool first = true;
  while (length > 0 && !canceled) {
    qint64 sent = 0;
    switch (raw_.send(data, length, sent)) {
      case RawSocket::Result::Done:
        data += sent;
        length -= sent;
        break;
      case RawSocket::Result::WouldBlock:
        waitRaw(true, first);
        // An Abort that also closed the connection ends the send as an abort.
        if (!connected && !canceled) translateError(kNotConnected);
        break;
      case RawSocket::Result::Failed:
        lastSocketError = winsockErrorCodeForErrno(raw_.lastErrno());
        [[fallthrough]];
      case RawSocket::Result::Closed: {
        const int code = lastSocketError > 10000 ? lastSocketError : kNotConnected;
        pullRaw();  // a reply sent before the close stays readable
        if (connected) closeSocket();
        translateError(code);
      }
    }
  }
}

// Plain connection: while corked the bytes wait in pending_ (sent whenever a piece is full);
// otherwise they leave with whatever was pending, in one send where the kernel takes it all.
void SockSession::queueOrSend(const char* data, qint64 length) {
  if (!corked_ && pending_.isEmpty()) return sendRaw(data, length);
  pending_.append(data, length);
  if (corked_ && pending_.size() <= kPiece) return;
  try {
    sendRaw(pending_.constData(), pending_.size());
  } catch (...) {
    pending_.resize(0);
    throw;
  }
  pending_.resize(0);  // keeps the capacity for the next mail
}

void SockSession::sendBuffer(const char* block, qint64 length) {
  report(4, u"Sending Buffer"_s);
  startTimeOut();
  try {
    if (!canceled) {
      if (length == 0) length = qMin<qint64>(qstrnlen(block, 65535), 65535);
      if (!connected || !socketReady()) translateError(kNotConnected);
      if (raw_.isOpen()) {
        queueOrSend(block, length);
      } else {
        if (socket_->write(block, length) != length) translateError(socketErrorCode(socket_->error()));
        if (!corked_) socket_->flush();
        while (!corked_ && socket_->bytesToWrite() > 0 && !canceled && !timedOut) {
          waitStep();
          if (!connected && !canceled) translateError(lastSocketError > 10000 ? lastSocketError : kNotConnected);
        }
      }
    }
  } catch (...) {
    stopTimeOut();
    throw;
  }
  stopTimeOut();
  if (canceled) {
    canceled = false;
    throw abortError(SocketFailure::SendAborted);
  }
}

void SockSession::writeBytes(const QByteArray& bytes) {
  if (bytes.size() <= 65535) {
    if (!bytes.isEmpty()) sendBuffer(bytes.constData(), bytes.size());
    return;
  }
  QByteArray copy = bytes;
  QBuffer stream(&copy);
  stream.open(QIODevice::ReadOnly);
  sendStream(stream);
}

void SockSession::write(const QString& text) {
  report(8, u"Write"_s);
  writeBytes(cp1252::encode(text));
}

void SockSession::writeLine(const QString& text) {
  report(8, u"Writeln"_s);
  writeBytes(cp1252::encode(text) + "\r\n");
}

void SockSession::sendStream(QIODevice& stream) {
  report(8, u"SendStream"_s);
  stream.seek(0);
  if (!canceled) {
    bytesSent = 0;
    bytesTotal = stream.size();
    if (sendPiece_.size() < kPiece) sendPiece_.resize(kPiece);
    while (bytesSent < bytesTotal && !canceled) {
      const qint64 n = stream.read(sendPiece_.data(), kPiece);
      if (n <= 0) break;
      if (!connected || !socketReady()) translateError(kNotConnected);
      if (raw_.isOpen()) {
        queueOrSend(sendPiece_.constData(), n);
      } else {
        if (socket_->write(sendPiece_.constData(), n) != n) translateError(socketErrorCode(socket_->error()));
        if (!corked_ || socket_->bytesToWrite() > kPiece) socket_->flush();
      }
      bytesSent += n;
      if (onPacketSent) onPacketSent(this);
      if (!corked_) wait_.step(0);
      // Keep Qt's write buffer small: wait until the kernel took most of it.
      while (!raw_.isOpen() && connected && socket_->bytesToWrite() > kPiece && !canceled) waitStep();
    }
  }
  if (canceled) {
    canceled = false;
    throw abortError(SocketFailure::SendAborted);
  }
}

// --- receiving ------------------------------------------------------------------------------

// Plain connection: takes everything the kernel holds into the queue; a close or failure ends
// the session as the socket's close notification does.
void SockSession::pullRaw(bool wait) {
  for (;; wait = false) {
    qint64 n = 0;
    const RawSocket::Result result = raw_.receive(receiveBuffer_.data(), kPiece, n, wait);
    if (result == RawSocket::Result::WouldBlock) return;
    if (result == RawSocket::Result::Done) {
      try {
        queue_.write(receiveBuffer_.constData(), n);
      } catch (...) {
        // As in a notification: the reader times out or finds the line missing.
      }
      if (n < kPiece) return;  // the kernel had no more
      continue;
    }
    if (result == RawSocket::Result::Failed) {
      lastSocketError = winsockErrorCodeForErrno(raw_.lastErrno());
      notificationOk_ = false;
    }
    if (connected) closeSocket();
    return;
  }
}

// Plain connection: polls for a whole line until the wait has lasted the spin's budget; true
// when one came.
bool SockSession::pollForLine(const QElapsedTimer& waited) {
  const qint64 budget = spin_.budgetNs();
  if (budget <= 0) return false;
  do {
    pullRaw();
    if (queue_.search("\n") > 0) return true;
    // A local server waiting for this processor gets it; with nothing else to run this returns
    // at once.
    QThread::yieldCurrentThread();
  } while (connected && waited.nsecsElapsed() < budget);
  return false;
}

bool SockSession::dataAvailable() {
  if (raw_.isOpen()) {
    pullRaw();
    return queue_.totalCount() > 0;
  }
  if (socket_->bytesAvailable() > 0) {
    receiveAll();
    return true;
  }
  const bool answer = queue_.totalCount() > 0;
  if (!answer && connected && socket_->state() == QAbstractSocket::UnconnectedState) {
    clearInput();
    closeSocket();
  }
  return answer;
}

QByteArray SockSession::readLineBytes() {
  report(8, u"ReadLn"_s);
  startTimeOut();
  processDueEvents();
  qint64 n = 0;
  bool firstWait = true;
  QElapsedTimer waited;  // from the first wait of the plain connection
  while (!timedOut && !canceled) {
    // Pipelined replies often arrive together: a line already queued needs no system call.
    if ((n = queue_.search("\n")) > 0) break;
    if (raw_.isOpen()) {
      if (!waited.isValid()) {
        waited.start();
        if (pollForLine(waited)) continue;
      }
      // A reply is seldom there the moment its command left: wait first (at once when it is
      // there), then take what came.
      if (firstWait && msUntilEventsDue() >= RawSocket::kReceiveWaitMs) {
        firstWait = false;
        pullRaw(true);
      } else {
        waitRaw(false, firstWait);
        pullRaw();
      }
      if ((n = queue_.search("\n")) > 0) break;
      n = 0;
      if (!connected) break;
      continue;
    }
    if (dataAvailable() && (n = queue_.search("\n")) > 0) break;
    n = 0;
    // The peer has closed and no whole line is left: no line can come any more.
    if (!connected) break;
    if (firstWait) {
      // A server on the same network answers within a millisecond: wait that long for the
      // socket alone, which spares the event loop's round (two system calls a reply) and is
      // far too short for anyone to notice. Then the ordinary wait steps follow.
      firstWait = false;
      if (socket_->waitForReadyRead(kSocketOnlyWaitMs)) continue;
    }
    waitStep();
  }
  stopTimeOut();
  if (waited.isValid() && n > 0) spin_.record(waited.nsecsElapsed());
  QByteArray line;
  if (n > 0) {
    line.resize(n);
    queue_.read(line.data(), n);
  }
  if (canceled) {
    canceled = false;
    throw abortError(SocketFailure::ReadAborted);
  }
  if (n == 0) translateError(kNotConnected);
  return line;
}

QString SockSession::readLine() { return cp1252::decode(readLineBytes()); }

QString SockSession::transaction(const QString& command) {
  report(8, u"Transaction"_s);
  replyNumber = 0;
  writeLine(command);
  lastReply = readLine();
  if (!lastReply.isEmpty()) {
    report(1, lastReply);
    qint64 number = 0;
    for (qsizetype i = 0; i < lastReply.size() && i < 10 && lastReply[i] >= u'0' && lastReply[i] <= u'9'; ++i) {
      number = number * 10 + lastReply[i].digitValue();
    }
    replyNumber = int(quint16(number));
  }
  return lastReply;
}

void SockSession::clearInput() {
  report(8, u"Clearing Input"_s);
  if (raw_.isOpen()) {
    qint64 n = 0;
    raw_.receive(receiveBuffer_.data(), kPiece, n);
  } else if (socket_) {
    socket_->read(kPiece);
  }
}

}  // namespace kalmora
