#pragma once

#include <QAbstractSocket>
#include <QSslCertificate>
#include <QString>

#include "core/platform/errors.h"

namespace kalmora {

// Socket failures are reported with the Winsock codes and texts the program has always shown,
// e.g. "10061:Connection refused"; a code missing from the table gives "Unknown Error No. " + code.
QString winsockErrorText(int code);

// The Winsock code for one of Qt's socket errors (a refused connection is 10061, a failed lookup
// 11001); TLS and proxy failures count as 10053, a connection given up.
int winsockErrorCode(QAbstractSocket::SocketError error);

// The Winsock code for a failed socket call's errno (ECONNRESET is 10054, EPIPE counts as not
// connected); codes without a counterpart count as 10053.
int winsockErrorCodeForErrno(int error);

// The error for a socket failure, with the text the program has always shown for it; detail
// follows the text: the reasons of a refused TLS connection, the line of a bad reply.
ESockError socketError(SocketFailure failure, int winsockCode = 0, const QString& detail = {});
// A refused TLS connection: Qt's reasons, then the certificate the server showed (subject, issuer
// and SHA-256 fingerprint) when there was one.
ESockError tlsRefusedError(const QString& reasons, const QSslCertificate& peer);
// The same for a wait that ended by cancel or time-out (SendAborted, ReadAborted).
EAbortError abortError(SocketFailure failure);

// The error for a refused step: the reply line's code and its enhanced status code (RFC 3463:
// class "." subject "." detail right after the code, as servers offering ENHANCEDSTATUSCODES
// send it).
ServerReplyError replyError(const QString& replyLine);

}  // namespace kalmora
