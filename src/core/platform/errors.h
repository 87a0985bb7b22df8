#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace kalmora {

// The program's failures. Each carries the German text the user sees; the command boundary
// catches them, shows the text and appends it to the exception log with the class name.
class Error : public std::exception {
 public:
  explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

  const QString& message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }
  // The name written to the exception log as the error's class.
  virtual const char* className() const noexcept { return "Error"; }

 private:
  QString message_;
  QByteArray utf8_;
};

// A file that cannot be read, written or renamed.
class FileError : public Error {
 public:
  using Error::Error;
  const char* className() const noexcept override { return "FileError"; }
};

// Text that does not have the form a file or field requires (for example a count that is no number).
class FormatError : public Error {
 public:
  using Error::Error;
  const char* className() const noexcept override { return "FormatError"; }
};

// A value the program refuses to take (too long, unsafe, out of range).
class ValueError : public Error {
 public:
  using Error::Error;
  const char* className() const noexcept override { return "ValueError"; }
};

// A failure of the table engine (src/core/tablestore/): the German text and a numeric code.
// The codes are listed in tablestore/TableErrors.h; a damaged table raises one of the codes on
// which opening a group repairs without asking.
class TableError : public Error {
 public:
  TableError(int code, QString message) : Error(std::move(message)), code_(code) {}
  int code() const noexcept { return code_; }
  const char* className() const noexcept override { return "TableError"; }

 private:
  int code_;
};

// What failed in the socket layer. Decisions compare this (and the Winsock code), never the text.
enum class SocketFailure {
  Winsock,               // a failed socket call: winsockCode() tells which ("10061:Connection refused")
  LookupTimedOut,        // "Host Lookup Timed Out"
  LookupCanceled,        // "Host Lookup Canceled"
  LookupFailed,          // "Host Lookup Failed"
  NoAddress,             // "Null Remote Address": the host could not be resolved
  AlreadyConnected,      // "Already connected"
  ConnectTimedOut,       // "Connection Timed out"
  ConnectCanceled,       // "Connection Canceled"
  ConnectFailed,         // "Connection Failed"
  TlsRefused,            // "TLS-Verbindung abgelehnt: " and the reasons
  SendAborted,           // "Socket send aborted" (EAbortError)
  ReadAborted,           // "Socket readln aborted" (EAbortError)
  ClosedBeforeGreeting,  // the server closed the connection before its greeting
  BadReply,              // a reply line without a reply code: the dialogue cannot go on
  EndlessReply,          // a multi-line reply beyond every sensible length
};

// A failure of the socket layer: lookup, connect, send, receive, TLS. The text is the socket
// layer's own, built from the failure (core/net/SocketErrors.h), e.g. "10061:Connection refused".
class ESockError : public Error {
 public:
  ESockError(SocketFailure failure, int winsockCode, QString message)
      : Error(std::move(message)), failure_(failure), winsockCode_(winsockCode) {}
  SocketFailure failure() const noexcept { return failure_; }
  // The Winsock-style code of a failed socket call, 0 for the other failures.
  int winsockCode() const noexcept { return winsockCode_; }
  const char* className() const noexcept override { return "ESockError"; }

 private:
  SocketFailure failure_;
  int winsockCode_;
};

// A socket wait that ended by cancel or time-out ("Socket readln aborted", "Socket send aborted").
class EAbortError : public ESockError {
 public:
  using ESockError::ESockError;
  const char* className() const noexcept override { return "EAbortError"; }
};

// A failure of the dial-up service: its result code and the service's text for it
// ("RAS error no " and the code when the service has none; "Operation timed out" for a dialling
// that did not finish in time, with the code 0).
class EDialUpError : public Error {
 public:
  EDialUpError(int code, QString message) : Error(std::move(message)), code_(code) {}
  int code() const noexcept { return code_; }
  const char* className() const noexcept override { return "EDialUpError"; }

 private:
  int code_;
};

// An enhanced mail system status code (RFC 3463), e.g. 5.1.1; absent when the reply has none.
struct EnhancedStatus {
  int statusClass = 0;  // 2, 4 or 5; 0 when absent
  int subject = 0;
  int detail = 0;

  bool operator==(const EnhancedStatus&) const = default;
};

// A mail server refused a step; the text is the server's reply line with its CR LF.
class ServerReplyError : public Error {
 public:
  ServerReplyError(int replyCode, EnhancedStatus status, QString replyLine)
      : Error(std::move(replyLine)), replyCode_(replyCode), status_(status) {}
  // The reply's three-digit code (SMTP); 0 for a reply without one (POP3's "-ERR").
  int replyCode() const noexcept { return replyCode_; }
  const EnhancedStatus& enhancedStatus() const noexcept { return status_; }
  const char* className() const noexcept override { return "Error"; }

 private:
  int replyCode_;
  EnhancedStatus status_;
};

// Ends an operation that has already shown its own message; nobody reports it.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace kalmora
