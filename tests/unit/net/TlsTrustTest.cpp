/*
 * Tests how the trusted-certificate setting becomes pinned SHA-256 digests and certificate
 * authorities. The text is read as a fingerprint or as the path of a PEM or DER certificate file;
 * empty text gives an empty trust, and text that names no certificate throws a FormatError or
 * FileError whose message quotes the field name and the setting.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include "TestFiles.h"
#include "core/net/TlsTrust.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Field name passed to fromSetting and quoted in each error message.
const QString kField = u"Vertrauenswürdiges Zertifikat"_s;

// The bundle holds the server certificate of mail.firma.test, then a CA certificate.
QString bundle() { return test::testData(u"certificates/firma-bundle.pem"_s); }
const QString kServerFingerprint =
    u"D0:82:50:93:FC:77:28:FA:02:B9:79:66:AB:65:44:6C:19:91:D7:06:11:1E:75:C8:D8:DA:75:51:34:CA:71:56"_s;

// Spells each pinned digest as uppercase hex pairs joined by colons, the spelling of
// kServerFingerprint, so results compare directly.
QStringList fingerprints(const TlsTrust& trust) {
  QStringList result;
  for (const QByteArray& digest : trust.pinnedDigests) result << QString::fromLatin1(digest.toHex(':').toUpper());
  return result;
}

TEST(TlsTrust, ReadsAFingerprintInEveryCommonSpelling) {
  QString bare = kServerFingerprint;
  bare.remove(u':');
  // Colons, spaces or no separators, either case, surrounding blanks and a leading label before
  // the hex digits are all accepted.
  const QString spellings[] = {
      kServerFingerprint,
      bare.toLower(),
      u"  "_s + kServerFingerprint + u"  "_s,
      u"sha256 Fingerprint="_s + kServerFingerprint,  // openssl x509 -fingerprint -sha256
      u"SHA-256: "_s + QString(kServerFingerprint).replace(u':', u' '),
  };
  for (const QString& text : spellings) {
    const TlsTrust trust = TlsTrust::fromSetting(text, kField);
    EXPECT_EQ(fingerprints(trust), QStringList{kServerFingerprint}) << text.toStdString();
    // A fingerprint pins a digest but adds no authority.
    EXPECT_TRUE(trust.authorities.isEmpty());
  }
  // Empty or blank settings give an empty trust, not an error.
  EXPECT_TRUE(TlsTrust::fromSetting(u""_s, kField).isEmpty());
  EXPECT_TRUE(TlsTrust::fromSetting(u" \t"_s, kField).isEmpty());
}

// Every certificate of a file is an authority and is accepted as the server's own; PEM and DER.
TEST(TlsTrust, ReadsTheCertificatesOfAPemOrDerFile) {
  const TlsTrust pem = TlsTrust::fromSetting(bundle(), kField);
  // Both certificates become authorities in file order, and the digests of both are pinned.
  ASSERT_EQ(pem.authorities.size(), 2);
  EXPECT_EQ(sha256Fingerprint(pem.authorities[0]), kServerFingerprint);
  EXPECT_EQ(pem.pinnedDigests, (QList<QByteArray>{pem.authorities[0].digest(QCryptographicHash::Sha256),
                                                  pem.authorities[1].digest(QCryptographicHash::Sha256)}));

  test::TempFolder folder;
  const QString der = folder.path(u"server.cer"_s);
  // Writes the server certificate out again as DER so the binary form is read too.
  test::writeFile(der, pem.authorities[0].toDer());
  const TlsTrust fromDer = TlsTrust::fromSetting(der, kField);
  ASSERT_EQ(fromDer.authorities.size(), 1);
  EXPECT_EQ(fingerprints(fromDer), QStringList{kServerFingerprint});
}

TEST(TlsTrust, RefusesWhatNamesNoCertificate) {
  test::TempFolder folder;
  const QString text = folder.path(u"notiz.pem"_s);
  test::writeFile(text, "kein Zertifikat\n");
  // One hex digit too many: 65 instead of 64.
  QString tooLong = kServerFingerprint + u"0"_s;
  const struct {
    QString setting;
    const char* errorClass;
    QString message;
  } cases[] = {
      {u"D0:82:50"_s, "FormatError",
       uR"(Der SHA-256-Fingerabdruck im Feld "Vertrauenswürdiges Zertifikat" hat 6 statt 64 Hexadezimalziffern: "D0:82:50".)"_s},
      {tooLong, "FormatError",
       uR"(Der SHA-256-Fingerabdruck im Feld "Vertrauenswürdiges Zertifikat" hat 65 statt 64 Hexadezimalziffern: ")"_s +
           tooLong + u"\"."_s},
      {u"Firmenzertifikat"_s, "FormatError",
       uR"(Das Feld "Vertrauenswürdiges Zertifikat" nennt weder eine vorhandene Zertifikatsdatei noch einen )"
       uR"(SHA-256-Fingerabdruck (64 Hexadezimalziffern): "Firmenzertifikat".)"_s},
      {u"/nicht/da/firma.pem"_s, "FileError",
       uR"(Die Zertifikatsdatei "/nicht/da/firma.pem" aus dem Feld "Vertrauenswürdiges Zertifikat" gibt es nicht.)"_s},
      {folder.dir(), "FileError",
       u"\""_s + folder.dir() + uR"(" aus dem Feld "Vertrauenswürdiges Zertifikat" ist keine Datei.)"_s},
      {text, "FileError",
       u"Die Datei \""_s + text +
           uR"(" aus dem Feld "Vertrauenswürdiges Zertifikat" enthält kein Zertifikat (PEM oder DER).)"_s},
  };
  // Every setting must throw; the error class and the whole message are compared, including the
  // folder case and the file holding no certificate.
  for (const auto& c : cases) {
    try {
      TlsTrust::fromSetting(c.setting, kField);
      ADD_FAILURE() << "accepted " << c.setting.toStdString();
    } catch (const Error& e) {
      EXPECT_STREQ(e.className(), c.errorClass) << c.setting.toStdString();
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
}  // namespace kalmora
