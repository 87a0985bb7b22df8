#include "core/net/RawSocket.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kalmora {

RawSocket::~RawSocket() { close(); }

void RawSocket::setNotify(bool writable, bool enabled) {
  QSocketNotifier* n = writable ? writeNotifier_.get() : readNotifier_.get();
  if (n && n->isEnabled() != enabled) n->setEnabled(enabled);
}

#ifdef Q_OS_UNIX
namespace {

// A reset or a closed peer ends the connection like an orderly close does.
bool peerGone(int error) { return error == ECONNRESET || error == EPIPE || error == ENOTCONN; }

// A send to a closed peer must give EPIPE, not end the process with SIGPIPE: per call where the
// system has the flag, else once per socket (SO_NOSIGPIPE, in Adopt).
#ifdef MSG_NOSIGNAL
constexpr int kNoSignal = MSG_NOSIGNAL;
#else
constexpr int kNoSignal = 0;
#endif

}  // namespace

bool RawSocket::adopt(qintptr descriptor, const std::function<void()>& onActivity) {
  close();
  if (descriptor < 0) return false;
  const int fd = ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  // Blocking mode, but only a waiting Receive blocks, and that at most kReceiveWaitMs: every
  // other call passes MSG_DONTWAIT. (The caller's descriptor is about to be closed.)
  const int flags = ::fcntl(fd, F_GETFL);
  const timeval limit{0, kReceiveWaitMs * 1000};
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) < 0) {
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags);
    ::close(fd);
    return false;
  }
#ifdef SO_NOSIGPIPE
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  fd_ = fd;
  errno_ = 0;
  readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
  for (QSocketNotifier* n : {readNotifier_.get(), writeNotifier_.get()}) {
    n->setEnabled(false);
    QObject::connect(n, &QSocketNotifier::activated, [onActivity] { onActivity(); });
  }
  return true;
}

void RawSocket::close() {
  // The notifiers must go before the descriptor: a notifier on a closed descriptor is an error.
  readNotifier_.reset();
  writeNotifier_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

RawSocket::Result RawSocket::receive(char* buffer, qint64 size, qint64& count, bool wait) {
  count = 0;
  if (fd_ < 0) return Result::Closed;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, size_t(size), wait ? 0 : MSG_DONTWAIT);
    if (n > 0) {
      count = n;
      return Result::Done;
    }
    if (n == 0) return Result::Closed;
    if (errno == EINTR) {
      if (wait) return Result::WouldBlock;  // the caller looks at its state, then waits again
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Result::WouldBlock;
    errno_ = errno;
    return peerGone(errno_) ? Result::Closed : Result::Failed;
  }
}

RawSocket::Result RawSocket::send(const char* data, qint64 size, qint64& count) {
  count = 0;
  if (fd_ < 0) return Result::Closed;
  for (;;) {
    const ssize_t n = ::send(fd_, data, size_t(size), MSG_DONTWAIT | kNoSignal);
    if (n >= 0) {
      count = n;
      return n > 0 || size == 0 ? Result::Done : Result::WouldBlock;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Result::WouldBlock;
    errno_ = errno;
    return peerGone(errno_) ? Result::Closed : Result::Failed;
  }
}

bool RawSocket::waitFor(bool writable, int ms) const {
  if (fd_ < 0) return true;
  pollfd p{fd_, short(writable ? POLLOUT : POLLIN), 0};
  const int n = ::poll(&p, 1, ms);
  return n != 0;  // an error or an interruption lets the caller look again
}

#else
// Elsewhere nothing is taken over: the session stays on Qt's socket, and the other calls are
// never reached.
bool RawSocket::Adopt(qintptr, const std::function<void()>&) { return false; }

void RawSocket::Close() {
  readNotifier_.reset();
  writeNotifier_.reset();
  fd_ = -1;
}

RawSocket::Result RawSocket::Receive(char*, qint64, qint64& count, bool) {
  count = 0;
  return Result::Closed;
}

RawSocket::Result RawSocket::Send(const char*, qint64, qint64& count) {
  count = 0;
  return Result::Closed;
}

bool RawSocket::WaitFor(bool, int) const { return true; }
#endif

}  // namespace kalmora
