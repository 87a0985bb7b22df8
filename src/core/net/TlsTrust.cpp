/*
 * Turns one trust setting into a TlsTrust and hands it to a SockSession. fromSetting tries the
 * forms in a fixed order: empty text, an existing file, then a fingerprint. When none fits, it
 * works out which error to raise. applyTo then puts the parsed lists on the session.
 */
#include "core/net/TlsTrust.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/net/SockSession.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// A SHA-256 digest has 32 bytes, written as two hex digits each.
constexpr int kDigestHexDigits = 64;

QList<QSslCertificate> readCertificates(const QString& path, const QString& fieldName) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw FileError(
        u"Die Zertifikatsdatei \"%1\" aus dem Feld \"%2\" kann nicht gelesen werden."_s.arg(path, fieldName));
  }
  const QByteArray bytes = file.readAll();
  // PEM is tried first and DER only when PEM yields nothing, so a returned list is never empty.
  QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
  if (certificates.isEmpty()) certificates = QSslCertificate::fromData(bytes, QSsl::Der);
  if (certificates.isEmpty()) {
    throw FileError(
        u"Die Datei \"%1\" aus dem Feld \"%2\" enthält kein Zertifikat (PEM oder DER)."_s.arg(path, fieldName));
  }
  return certificates;
}

}  // namespace

// The lists are assigned, not appended, so whatever the session trusted before is replaced.
void TlsTrust::applyTo(SockSession& session) const {
  session.caCertificates = authorities;
  session.pinnedCertificates = pinnedDigests;
}

TlsTrust TlsTrust::fromSetting(const QString& text, const QString& fieldName) {
  TlsTrust trust;
  const QString value = text.trimmed();
  if (value.isEmpty()) return trust;
  if (QFileInfo(value).isFile()) {
    trust.authorities = readCertificates(value, fieldName);
    for (const QSslCertificate& c : trust.authorities) trust.pinnedDigests << c.digest(QCryptographicHash::Sha256);
    return trust;
  }
  static const QRegularExpression label(uR"(^sha-?256(\s+fingerprint)?\s*[=:]\s*)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression separators(uR"([:\s])"_s);
  static const QRegularExpression hexOnly(uR"(^[0-9A-Fa-f]+$)"_s);
  QString digits = value;
  // The label is removed only at the start; after that every colon and blank goes, so "SHA256
  // Fingerprint=AB:CD:…" leaves only hex digits.
  digits.remove(label).remove(separators);
  if (hexOnly.match(digits).hasMatch()) {
    if (digits.size() != kDigestHexDigits) {
      throw FormatError(u"Der SHA-256-Fingerabdruck im Feld \"%1\" hat %2 statt 64 Hexadezimalziffern: \"%3\"."_s.arg(
          fieldName, QString::number(digits.size()), value));
    }
    // 64 hex digits become the 32 raw bytes that are compared with a certificate's digest.
    trust.pinnedDigests << QByteArray::fromHex(digits.toLatin1());
    return trust;
  }
  // Only text that is neither a file nor hex gets here; if something exists under that name, it is
  // not a regular file.
  if (QFileInfo::exists(value)) {
    throw FileError(u"\"%1\" aus dem Feld \"%2\" ist keine Datei."_s.arg(value, fieldName));
  }
  static const QRegularExpression pathLike(uR"([/\\.])"_s);
  // A slash, backslash or dot makes the text look like a path, so it is reported as a missing file
  // rather than a bad fingerprint.
  if (value.contains(pathLike)) {
    throw FileError(u"Die Zertifikatsdatei \"%1\" aus dem Feld \"%2\" gibt es nicht."_s.arg(value, fieldName));
  }
  throw FormatError(
      u"Das Feld \"%1\" nennt weder eine vorhandene Zertifikatsdatei noch einen SHA-256-Fingerabdruck "
      u"(64 Hexadezimalziffern): \"%2\"."_s.arg(fieldName, value));
}

QString sha256Fingerprint(const QSslCertificate& certificate) {
  // Each of the 32 bytes becomes two upper-case hex digits, joined by colons: 95 characters in
  // all.
  return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

}  // namespace kalmora
