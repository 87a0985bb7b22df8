/*
 * Translates socket failures into the Winsock codes and texts the program reports, and builds its
 * error objects from them. Qt socket errors and errno values are each mapped to a Winsock code,
 * and winsockErrorText turns a code into its text using a constant table. socketError, abortError
 * and tlsRefusedError combine a failure's fixed text with any detail, and replyError splits a
 * server reply line into its code and enhanced status. No state is kept between calls besides
 * constant tables and one static compiled regular expression.
 */
#include "core/net/SocketErrors.h"

#include <QRegularExpression>
#include <array>
#include <cerrno>

#include "core/net/TlsTrust.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// One row of the table: a Winsock code and the English text shown after it.
struct CodeText {
  int code;
  const char* text;
};

// Searched from the top on each lookup, so the order of rows does not matter; if a code were
// listed twice, its first row would win.
constexpr CodeText kErrorTable[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Wrong protocol type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection or reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references, can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to Host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network subsystem is unavailable"},
    {10092, "Incompatible version of WINSOCK.DLL"},
    {10093, "Successful WSAStartup not yet performed"},
    {11001, "Host not found"},
    {11002, "Non-Authoritative Host not found"},
    {11003, "Non-Recoverable error: FORMERR, REFUSED, NOTIMP"},
    {11004, "Valid name, no data record of requested type"},
};

}  // namespace

// Gives "code:text", for example 10061 gives "10061:Connection refused"; a code absent from the
// table, such as 12345, gives "Unknown Error No. 12345" instead.
QString winsockErrorText(int code) {
  for (const CodeText& entry : kErrorTable) {
    if (entry.code == code) return QString::number(code) + u':' + QString::fromLatin1(entry.text);
  }
  return u"Unknown Error No. "_s + QString::number(code);
}

// Each listed Qt error has a fixed counterpart, for example SocketTimeoutError gives 10060; every
// other value falls through to the default.
int winsockErrorCode(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return 10061;
    case QAbstractSocket::RemoteHostClosedError:
      return 10054;
    case QAbstractSocket::HostNotFoundError:
      return 11001;
    case QAbstractSocket::SocketAccessError:
      return 10013;
    case QAbstractSocket::SocketResourceError:
      return 10055;
    case QAbstractSocket::SocketTimeoutError:
      return 10060;
    case QAbstractSocket::DatagramTooLargeError:
      return 10040;
    case QAbstractSocket::NetworkError:
      return 10051;
    case QAbstractSocket::AddressInUseError:
      return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
      return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError:
      return 10045;
    case QAbstractSocket::OperationError:
      return 10022;
    default:
      return 10053;  // TLS and proxy failures: the connection was given up
  }
}

// Turns the errno of a failed raw send or receive into the Winsock code that SockSession stores in
// lastSocketError.
int winsockErrorCodeForErrno(int error) {
  switch (error) {
    case EINTR:
      return 10004;
    case EBADF:
      return 10009;
    case EACCES:
      return 10013;
    case EFAULT:
      return 10014;
    case EINVAL:
      return 10022;
    case EMFILE:
      return 10024;
    // On systems where EWOULDBLOCK equals EAGAIN, a second case label would not compile, so it is
    // added only where the two differ.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return 10035;
    case EINPROGRESS:
      return 10036;
    case EALREADY:
      return 10037;
    case ENOTSOCK:
      return 10038;
    case EMSGSIZE:
      return 10040;
    case EOPNOTSUPP:
      return 10045;
    case EADDRINUSE:
      return 10048;
    case EADDRNOTAVAIL:
      return 10049;
    case ENETDOWN:
      return 10050;
    case ENETUNREACH:
      return 10051;
    case ENETRESET:
      return 10052;
    case ECONNABORTED:
      return 10053;
    case ECONNRESET:
      return 10054;
    case ENOBUFS:
    case ENOMEM:
      return 10055;
    case EISCONN:
      return 10056;
    case ENOTCONN:
    // A write to a connection the peer has closed counts as not connected (10057), the same code
    // SockSession raises for a closed socket.
    case EPIPE:
      return 10057;
#ifdef ESHUTDOWN  // not every C library has it
    case ESHUTDOWN:
      return 10058;
#endif
    case ETIMEDOUT:
      return 10060;
    case ECONNREFUSED:
      return 10061;
#ifdef EHOSTDOWN
    // Guarded like ESHUTDOWN above, so the case exists only where the C library defines the name.
    case EHOSTDOWN:
      return 10064;
#endif
    case EHOSTUNREACH:
      return 10065;
    default:
      return 10053;  // the connection was given up
  }
}

namespace {

// The texts of the failures, in the order of SocketFailure; a failed socket call's text comes
// from its code, and a refused TLS connection's is followed by the reasons.
constexpr std::array<QStringView, 15> kFailureTexts = {
    u"",
    u"Host Lookup Timed Out",
    u"Host Lookup Canceled",
    u"Host Lookup Failed",
    u"Null Remote Address",
    u"Already connected",
    u"Connection Timed out",
    u"Connection Canceled",
    u"Connection Failed",
    u"TLS-Verbindung abgelehnt: ",
    u"Socket send aborted",
    u"Socket readln aborted",
    u"Der Server hat die Verbindung beendet, bevor er sich gemeldet hat.",
    u"Der Server hat keine gültige Antwort gesendet: ",
    u"Die Antwort des Servers endet nicht (mehr als 512 Zeilen oder 64 KB).",
};
// Adding a SocketFailure without a matching text stops the build; this relies on EndlessReply
// being the last enumerator.
static_assert(kFailureTexts.size() == std::size_t(SocketFailure::EndlessReply) + 1, "one text per failure");

// Indexes the table directly by the enumerator's value, so each text must sit at its enumerator's
// position.
QString failureText(SocketFailure failure) { return kFailureTexts[std::size_t(failure)].toString(); }

}  // namespace

// A Winsock failure keeps its code and takes its text from the table, and detail is dropped; every
// other failure has code 0 and its fixed text followed by detail.
ESockError socketError(SocketFailure failure, int winsockCode, const QString& detail) {
  if (failure == SocketFailure::Winsock) return ESockError(failure, winsockCode, winsockErrorText(winsockCode));
  return ESockError(failure, 0, failureText(failure) + detail);
}

namespace {

// "CN=mail.firma.de, O=Firma GmbH": the names that tell a person which certificate it is.
QString certificateName(const QSslCertificate& certificate, bool issuer) {
  // Collects every CommonName value and then every Organization value, each with its label, from
  // the subject or from the issuer.
  QStringList parts;
  for (const auto& [attribute, label] :
       {std::pair{QSslCertificate::CommonName, u"CN="_s}, std::pair{QSslCertificate::Organization, u"O="_s}}) {
    const QStringList values = issuer ? certificate.issuerInfo(attribute) : certificate.subjectInfo(attribute);
    for (const QString& value : values) parts << label + value;
  }
  // A certificate with neither attribute is named "?" so that the message still shows a
  // placeholder.
  return parts.isEmpty() ? u"?"_s : parts.join(u", "_s);
}

}  // namespace

ESockError tlsRefusedError(const QString& reasons, const QSslCertificate& peer) {
  QString detail = reasons;
  // A null peer means the handshake showed no certificate, so only Qt's reasons are reported.
  if (!peer.isNull()) {
    detail += u" (Zertifikat: %1; Aussteller: %2; SHA-256: %3)"_s.arg(
        certificateName(peer, false), certificateName(peer, true), sha256Fingerprint(peer));
  }
  return socketError(SocketFailure::TlsRefused, 0, detail);
}

// Abort errors always carry code 0 and the failure's fixed text with no detail.
EAbortError abortError(SocketFailure failure) { return EAbortError(failure, 0, failureText(failure)); }

ServerReplyError replyError(const QString& replyLine) {
  // RFC 5321 4.2: three digits, then a space, a hyphen or the line's end; RFC 3463 2:
  // class.subject.detail, whose class repeats the reply code's first digit.
  static const QRegularExpression reply(
      uR"(^([2-5][0-5]\d)(?=[ \-\r\n]|$)(?:[ -]([245])\.(\d{1,3})\.(\d{1,3})(?!\S))?)"_s);
  const QRegularExpressionMatch match = reply.match(replyLine);
  // A line without a valid code, such as "5501 x" (the lookahead fails after "550"), yields code 0
  // and no status, while the whole line is kept.
  if (!match.hasMatch()) return ServerReplyError(0, {}, replyLine);
  EnhancedStatus status;
  // The status is taken only when its class matches the code's first digit: "550 5.1.1 unknown"
  // gives 550 and 5.1.1, while "550 4.1.1" gives 550 with an empty status.
  if (match.hasCaptured(2) && match.captured(2).front() == match.captured(1).front()) {
    status = {match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt()};
  }
  return ServerReplyError(match.captured(1).toInt(), status, replyLine);
}

}  // namespace kalmora
