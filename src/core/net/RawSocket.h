#pragma once

#include <QSocketNotifier>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace kalmora {

// A connected TCP socket read and written through its descriptor, without Qt's socket buffers and
// notifications: a plain session spends most of its time in short round trips, and every reply
// through QTcpSocket costs several system calls and a signal more than one recv. Every call
// returns at once except waitFor and a waiting Receive, which wait on this socket alone. For
// waits inside the event loop, the notifiers wake the loop while they are enabled.
class RawSocket {
 public:
  enum class Result { Done, WouldBlock, Closed, Failed };
  static constexpr int kReceiveWaitMs = 10;  // the longest a waiting Receive waits

  RawSocket() = default;
  ~RawSocket();
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  // Takes a duplicate of a connected socket's descriptor; the caller then lets the original go.
  // False (and nothing taken) when the descriptor cannot be duplicated.
  bool adopt(qintptr descriptor, const std::function<void()>& onActivity);
  bool isOpen() const { return fd_ >= 0; }
  // Closes the descriptor (with linger zero set on the socket, the connection is reset at once).
  void close();

  // Receives up to size bytes into buffer; count the bytes taken. With wait, waits up to
  // kReceiveWaitMs for the first byte (one system call where a wait and a read take two).
  // Closed when the peer closed or reset the connection, Failed with lastErrno for other failures.
  Result receive(char* buffer, qint64 size, qint64& count, bool wait = false);
  // Sends up to size bytes; count the bytes the kernel accepted. Closed when the peer is gone.
  Result send(const char* data, qint64 size, qint64& count);
  // Waits at most ms for the socket to become readable (or writable); true when it is (or failed).
  bool waitFor(bool writable, int ms) const;
  // While enabled, the notifier for that direction calls onActivity from the event loop.
  void setNotify(bool writable, bool enabled);
  int lastErrno() const { return errno_; }

 private:
  int fd_ = -1;
  int errno_ = 0;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
};

}  // namespace kalmora
