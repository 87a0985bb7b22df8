// The SMTP session against a real server (aiosmtpd) on loopback: what the server received must
// be the composition byte for byte, with AUTH and with both kinds of TLS.
#include <gtest/gtest.h>

#include "TestServers.h"
#include "core/net/SmtpSession.h"
#include "core/net/TlsTrust.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// The data as the server keeps it: the header lines, an empty line, the body without its dot
// stuffing, and the empty line the end of data adds.
QByteArray expectedData(const SmtpSession& smtp) {
  QByteArray data;
  for (const QString& line : smtp.finalHeader.lines) data += line.toLatin1() + "\r\n";
  data += "\r\n";
  QByteArray body = smtp.composer.body();
  if (body.startsWith('.')) body.remove(0, 1);
  body.replace("\r\n.", "\r\n");
  return data + body + "\r\n";
}

class SmtpServerTest : public ::testing::Test {
 protected:
  test::TempFolder folder;

  void configure(SmtpSession& smtp, int port) {
    smtp.host = u"127.0.0.1"_s;
    smtp.port = port;
    smtp.heloName = u"kalmora.test"_s;
    smtp.timeOut = 15000;
    smtp.charset = u"ISO-8859-1"_s;
    smtp.mailRecord.fromName = u"Anna Müller"_s;
    smtp.mailRecord.fromAddress = u"anna@example.org"_s;
    smtp.mailRecord.subject = u"Grüße zum Fest"_s;
    smtp.mailRecord.localProgram = u"Kalmora"_s;
    smtp.mailRecord.body = {u"Liebe Kundin,"_s, u"."_s, u".. zwei Punkte"_s, u""_s, u"Größe: 42 €"_s};
  }
  QString attachment(const QString& name, const QByteArray& bytes) {
    const QString path = folder.path(name);
    test::writeFile(path, bytes);
    return path;
  }
};

TEST_F(SmtpServerTest, MailsArriveByteForByteWithAuthLoginAndPlain) {
  test::SmtpServer server({u"--user"_s, u"kunde"_s, u"--password"_s, u"geheim"_s, u"--require-auth"_s});
  ASSERT_GT(server.port(), 0);
  QByteArray binary;
  for (int i = 0; i < 100'000; ++i) binary += char(i * 7 % 256);
  QList<QByteArray> expected;
  for (const AuthType auth : {AuthType::Login, AuthType::Plain}) {
    SmtpSession smtp;
    configure(smtp, server.port());
    smtp.authType = auth;
    smtp.userName = u"kunde"_s;
    smtp.password = u"geheim"_s;
    smtp.connectToServer();
    smtp.mailRecord.toAddress = {u"b@example.org"_s, u"Carl <c@example.org>"_s};
    smtp.mailRecord.toBlindCarbonCopy = {u"hidden@example.org"_s};
    smtp.mailRecord.attachments = {attachment(u"bild.jpg"_s, binary), attachment(u"seite.htm"_s, "<p>\r\n.\r\nx \r\n")};
    smtp.onSendStart = [](SmtpSession* s) { s->finalHeader.setHeader(u"X-Priority"_s, u"3"_s); };
    smtp.sendMail();
    expected << expectedData(smtp);
    smtp.mailRecord.toAddress = {u"d@example.org"_s};
    smtp.sendMail();  // a second mail on the same connection, without attachments
    expected << expectedData(smtp);
    smtp.disconnectFromServer();
  }
  const auto mails = server.mails();
  ASSERT_EQ(mails.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mails[i].data, expected[i]) << i;
  EXPECT_EQ(mails[0].envelope,
            QStringList({u"anna@example.org"_s, u"b@example.org"_s, u"c@example.org"_s, u"hidden@example.org"_s}));
  EXPECT_FALSE(mails[0].data.contains("hidden@example.org"));
  EXPECT_EQ(mails[1].envelope, QStringList({u"anna@example.org"_s, u"d@example.org"_s}));
}

TEST_F(SmtpServerTest, WrongPasswordFailsTheConnect) {
  test::SmtpServer server({u"--user"_s, u"kunde"_s, u"--password"_s, u"geheim"_s});
  SmtpSession smtp;
  configure(smtp, server.port());
  smtp.userName = u"kunde"_s;
  smtp.password = u"falsch"_s;
  for (const AuthType auth : {AuthType::Plain, AuthType::Login}) {
    smtp.authType = auth;
    try {
      smtp.connectToServer();
      ADD_FAILURE() << "connected with a wrong password";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(),
                auth == AuthType::Plain ? u"535 5.7.8 Authentication credentials invalid\r\n"_s : u"Password Failed"_s);
    }
    EXPECT_FALSE(smtp.connected);
  }
}

TEST_F(SmtpServerTest, StartTlsAndImplicitTlsWithTheTestAuthority) {
  const test::TestCa ca = test::makeTestCa(folder.dir());
  const auto caCerts = QSslCertificate::fromPath(ca.ca);
  ASSERT_EQ(caCerts.size(), 1);
  for (const auto& [mode, tls] :
       {std::pair{u"starttls"_s, TlsMode::StartTls}, std::pair{u"implicit"_s, TlsMode::Implicit}}) {
    test::SmtpServer server({u"--tls"_s, mode, u"--cert"_s, ca.cert, u"--key"_s, ca.key, u"--user"_s, u"kunde"_s,
                             u"--password"_s, u"geheim"_s});
    ASSERT_GT(server.port(), 0);
    SmtpSession smtp;
    configure(smtp, server.port());
    smtp.tls = tls;
    smtp.caCertificates = caCerts;
    smtp.authType = AuthType::Plain;
    smtp.userName = u"kunde"_s;
    smtp.password = u"geheim"_s;
    smtp.mailRecord.toAddress = {u"b@example.org"_s};
    smtp.connectToServer();
    EXPECT_TRUE(smtp.capabilities().contains(u"AUTH LOGIN PLAIN"_s)) << smtp.capabilities().join(u'|').toStdString();
    smtp.sendMail();
    const QByteArray expected = expectedData(smtp);
    smtp.disconnectFromServer();
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1) << mode.toStdString();
    EXPECT_EQ(mails[0].data, expected);

    // Without the test authority the certificate cannot be verified, and the error says why.
    SmtpSession untrusting;
    configure(untrusting, server.port());
    untrusting.tls = tls;
    untrusting.timeOut = 10000;
    try {
      untrusting.connectToServer();
      ADD_FAILURE() << "connected to an untrusted server";
    } catch (const ESockError& e) {
      EXPECT_TRUE(e.message().startsWith(u"TLS-Verbindung abgelehnt: "_s)) << e.message().toStdString();
      EXPECT_GT(e.message().size(), 30);
    }
    EXPECT_FALSE(untrusting.connected);
  }
}

// Servers with certificates of their own: the refusal names Qt's reasons, the certificate and its
// fingerprint. A certificate signed by a company authority is let in by the authority's file, the
// certificate's own file or its fingerprint; a self-signed one for another name by its file or its
// fingerprint. Another fingerprint, or an authority that did not sign it, lets neither in.
TEST_F(SmtpServerTest, UntrustedCertificateIsNamedAndATrustedOneConnects) {
  const test::TestCa ca = test::makeTestCa(folder.dir());
  const QString caFingerprint = sha256Fingerprint(QSslCertificate::fromPath(ca.ca).value(0));
  struct Case {
    QString trust;  // the setting's text
    bool connects;
  };
  const struct {
    QString cert, key;
    QList<QSslError::SslError> reasons;  // why the system's store alone refuses it
    QString issuer;
    QList<Case> cases;
  } servers[] = {
      {ca.cert,
       ca.key,
       {QSslError::UnableToGetLocalIssuerCertificate},
       u"CN=localhost; Aussteller: CN=Kalmora Test CA"_s,
       {{u""_s, false}, {ca.ca, true}, {ca.cert, true}, {u"*"_s, true}, {caFingerprint, false}}},
      {ca.selfSigned,
       ca.selfSignedKey,
       {QSslError::HostNameMismatch, QSslError::SelfSignedCertificate},
       u"CN=mail.firma.test, O=Firma GmbH; Aussteller: CN=mail.firma.test, O=Firma GmbH"_s,
       {{u""_s, false}, {ca.selfSigned, true}, {u"*"_s, true}, {ca.ca, false}, {caFingerprint, false}}},
  };
  for (const auto& server : servers) {
    const QSslCertificate cert = QSslCertificate::fromPath(server.cert).value(0);
    const QString fingerprint = sha256Fingerprint(cert);
    QStringList reasons;
    for (const QSslError::SslError reason : server.reasons) reasons << QSslError(reason, cert).errorString();
    const QString refusal = u"TLS-Verbindung abgelehnt: "_s + reasons.join(u"; "_s);
    const QString named = u" (Zertifikat: "_s + server.issuer + u"; SHA-256: "_s + fingerprint + u")"_s;
    for (const auto& [mode, tls] :
         {std::pair{u"starttls"_s, TlsMode::StartTls}, std::pair{u"implicit"_s, TlsMode::Implicit}}) {
      test::SmtpServer smtpServer({u"--tls"_s, mode, u"--cert"_s, server.cert, u"--key"_s, server.key});
      ASSERT_GT(smtpServer.port(), 0);
      int sent = 0;
      for (const Case& c : server.cases) {
        const QString trust = c.trust == u"*"_s ? fingerprint : c.trust;
        const std::string where = mode.toStdString() + " " + server.cert.toStdString() + " " + trust.toStdString();
        SmtpSession smtp;
        configure(smtp, smtpServer.port());
        smtp.tls = tls;
        TlsTrust::fromSetting(trust, u"Vertrauenswürdiges Zertifikat"_s).applyTo(smtp);
        try {
          smtp.connectToServer();
          EXPECT_TRUE(c.connects) << where;
          smtp.mailRecord.toAddress = {u"b@example.org"_s};
          smtp.sendMail();
          smtp.disconnectFromServer();
          ++sent;
        } catch (const ESockError& e) {
          EXPECT_FALSE(c.connects) << where << ": " << e.message().toStdString();
          // Qt's reasons, then the certificate; nothing in between.
          EXPECT_TRUE(e.message().startsWith(refusal)) << where << ": " << e.message().toStdString();
          EXPECT_TRUE(e.message().endsWith(named)) << where << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(smtp.connected) << where;
      }
      EXPECT_EQ(smtpServer.mails().size(), sent) << mode.toStdString();
    }
  }
}

}  // namespace
}  // namespace kalmora
