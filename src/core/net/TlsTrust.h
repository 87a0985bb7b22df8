#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace kalmora {

class SockSession;

// What a TLS session trusts beyond the system's store, read from one setting: the path of a
// certificate file (PEM or DER) or the SHA-256 fingerprint of one server certificate.
//
// The certificates of a file are trusted as authorities (a company's own CA), and each of them is
// also accepted as the server's certificate itself whatever its chain and name, so the file may
// hold the server's certificate instead of its issuer. A fingerprint accepts exactly the
// certificate with that digest, again whatever its chain and name; its expiry still counts.
struct TlsTrust {
  QList<QSslCertificate> authorities;
  QList<QByteArray> pinnedDigests;  // SHA-256 digests, 32 bytes each

  bool isEmpty() const { return authorities.isEmpty() && pinnedDigests.isEmpty(); }
  void applyTo(SockSession& session) const;

  // Reads the setting: empty for none, a file's path, or 64 hex digits (colons and blanks
  // between them allowed, "SHA256 Fingerprint=" as OpenSSL prints it, or "SHA-256:" in front).
  // fieldName names the setting in the errors: FileError for a file that is missing, unreadable
  // or holds no certificate, FormatError for anything else.
  static TlsTrust fromSetting(const QString& text, const QString& fieldName);
};

// "AB:CD:…": the SHA-256 digest of a certificate in hex pairs.
QString sha256Fingerprint(const QSslCertificate& certificate);

}  // namespace kalmora
