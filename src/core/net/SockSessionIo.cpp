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
  while (length > 0 && !Canceled) {
    qint64 sent = 0;
    switch (raw_.Send(data, length, sent)) {
      case RawSocket::Result::Done:
        data += sent;
        length -= sent;
        break;
      case RawSocket::Result::WouldBlock:
        waitRaw(true, first);
        // An Abort that also closed the connection ends the send as an abort.
        if (!Connected && !Canceled) TranslateError(kNotConnected);
        break;
      case RawSocket::Result::Failed:
        LastSocketError = WinsockErrorCodeForErrno(raw_.Errno());
        [[fallthrough]];
      case RawSocket::Result::Closed: {
        const int code = LastSocketError > 10000 ? LastSocketError : kNotConnected;
        pullRaw();  // a reply sent before the close stays readable
        if (Connected) CloseSocket();
        TranslateError(code);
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

void SockSession::SendBuffer(const char* block, qint64 length) {
  Status(4, u"Sending Buffer"_s);
  StartTimer();
  try {
    if (!Canceled) {
      if (length == 0) length = qMin<qint64>(qstrnlen(block, 65535), 65535);
      if (!Connected || !socketReady()) TranslateError(kNotConnected);
      if (raw_.IsOpen()) {
        queueOrSend(block, length);
      } else {
        if (socket_->write(block, length) != length) TranslateError(SocketErrorCode(socket_->error()));
        if (!corked_) socket_->flush();
        while (!corked_ && socket_->bytesToWrite() > 0 && !Canceled && !TimedOut) {
          WaitStep();
          if (!Connected && !Canceled) TranslateError(LastSocketError > 10000 ? LastSocketError : kNotConnected);
        }
      }
    }
  } catch (...) {
    StopTimer();
    throw;
  }
  StopTimer();
  if (Canceled) {
    Canceled = false;
    throw AbortError(SocketFailure::SendAborted);
  }
}

void SockSession::WriteBytes(const QByteArray& bytes) {
  if (bytes.size() <= 65535) {
    if (!bytes.isEmpty()) SendBuffer(bytes.constData(), bytes.size());
    return;
  }
  QByteArray copy = bytes;
  QBuffer stream(&copy);
  stream.open(QIODevice::ReadOnly);
  SendStream(stream);
}

void SockSession::Write(const QString& text) {
  Status(8, u"Write"_s);
  WriteBytes(cp1252::encode(text));
}

void SockSession::Writeln(const QString& text) {
  Status(8, u"Writeln"_s);
  WriteBytes(cp1252::encode(text) + "\r\n");
}

void SockSession::SendStream(QIODevice& stream) {
  Status(8, u"SendStream"_s);
  stream.seek(0);
  if (!Canceled) {
    BytesSent = 0;
    BytesTotal = stream.size();
    if (sendPiece_.size() < kPiece) sendPiece_.resize(kPiece);
    while (BytesSent < BytesTotal && !Canceled) {
      const qint64 n = stream.read(sendPiece_.data(), kPiece);
      if (n <= 0) break;
      if (!Connected || !socketReady()) TranslateError(kNotConnected);
      if (raw_.IsOpen()) {
        queueOrSend(sendPiece_.constData(), n);
      } else {
        if (socket_->write(sendPiece_.constData(), n) != n) TranslateError(SocketErrorCode(socket_->error()));
        if (!corked_ || socket_->bytesToWrite() > kPiece) socket_->flush();
      }
      BytesSent += n;
      if (OnPacketSent) OnPacketSent(this);
      if (!corked_) wait_.step(0);
      // Keep Qt's write buffer small: wait until the kernel took most of it.
      while (!raw_.IsOpen() && Connected && socket_->bytesToWrite() > kPiece && !Canceled) WaitStep();
    }
  }
  if (Canceled) {
    Canceled = false;
    throw AbortError(SocketFailure::SendAborted);
  }
}

// --- receiving ------------------------------------------------------------------------------

// Plain connection: takes everything the kernel holds into the queue; a close or failure ends
// the session as the socket's close notification does.
void SockSession::pullRaw(bool wait) {
  for (;; wait = false) {
    qint64 n = 0;
    const RawSocket::Result result = raw_.Receive(receiveBuffer_.data(), kPiece, n, wait);
    if (result == RawSocket::Result::WouldBlock) return;
    if (result == RawSocket::Result::Done) {
      try {
        queue_.Write(receiveBuffer_.constData(), n);
      } catch (...) {
        // As in a notification: the reader times out or finds the line missing.
      }
      if (n < kPiece) return;  // the kernel had no more
      continue;
    }
    if (result == RawSocket::Result::Failed) {
      LastSocketError = WinsockErrorCodeForErrno(raw_.Errno());
      notificationOk_ = false;
    }
    if (Connected) CloseSocket();
    return;
  }
}

// Plain connection: polls for a whole line until the wait has lasted the spin's budget; true
// when one came.
bool SockSession::pollForLine(const QElapsedTimer& waited) {
  const qint64 budget = spin_.BudgetNs();
  if (budget <= 0) return false;
  do {
    pullRaw();
    if (queue_.Search("\n") > 0) return true;
    // A local server waiting for this processor gets it; with nothing else to run this returns
    // at once.
    QThread::yieldCurrentThread();
  } while (Connected && waited.nsecsElapsed() < budget);
  return false;
}

bool SockSession::DataAvailable() {
  if (raw_.IsOpen()) {
    pullRaw();
    return queue_.TotalCount() > 0;
  }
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

QByteArray SockSession::ReadLnBytes() {
  Status(8, u"ReadLn"_s);
  StartTimer();
  processDueEvents();
  qint64 n = 0;
  bool firstWait = true;
  QElapsedTimer waited;  // from the first wait of the plain connection
  while (!TimedOut && !Canceled) {
    // Pipelined replies often arrive together: a line already queued needs no system call.
    if ((n = queue_.Search("\n")) > 0) break;
    if (raw_.IsOpen()) {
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
      if ((n = queue_.Search("\n")) > 0) break;
      n = 0;
      if (!Connected) break;
      continue;
    }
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
  if (waited.isValid() && n > 0) spin_.Record(waited.nsecsElapsed());
  QByteArray line;
  if (n > 0) {
    line.resize(n);
    queue_.Read(line.data(), n);
  }
  if (Canceled) {
    Canceled = false;
    throw AbortError(SocketFailure::ReadAborted);
  }
  if (n == 0) TranslateError(kNotConnected);
  return line;
}

QString SockSession::ReadLn() { return cp1252::decode(ReadLnBytes()); }

QString SockSession::Transaction(const QString& command) {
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

void SockSession::ClearInput() {
  Status(8, u"Clearing Input"_s);
  if (raw_.IsOpen()) {
    qint64 n = 0;
    raw_.Receive(receiveBuffer_.data(), kPiece, n);
  } else if (socket_) {
    socket_->read(kPiece);
  }
}

}  // namespace kalmora
