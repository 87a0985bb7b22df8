// Whole send commands over SMTP against the real test server: what every recipient received,
// the send log line by line, the run state and the messages shown.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "DispatchFixture.h"
#include "TestServers.h"
#include "core/platform/Cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// The header lines of a received mail (up to the first empty line), unfolded.
QStringList headerLines(const QByteArray& data) {
  // Takes everything before the first blank line; splitting on '\n' leaves each line's '\r', which
  // is chopped off after decoding.
  const QByteArray head = data.left(data.indexOf("\r\n\r\n"));
  QStringList lines;
  for (const QByteArray& line : head.split('\n')) {
    const QString text = cp1252::decode(line).chopped(line.endsWith('\r') ? 1 : 0);
    // A line starting with a space or tab continues the previous header and is appended with its
    // leading whitespace, so "Subject: a" followed by " b" becomes "Subject: a b"; a continuation
    // with no line before it stays a line of its own.
    if ((text.startsWith(u' ') || text.startsWith(u'\t')) && !lines.isEmpty()) {
      lines.last() += text;
    } else {
      lines << text;
    }
  }
  return lines;
}

QString header(const QByteArray& data, const QString& name) {
  for (const QString& line : headerLines(data)) {
    if (line.startsWith(name + u": "_s, Qt::CaseInsensitive)) return line.mid(name.size() + 2);
  }
  return u"<none>"_s;
}

class DispatchSmtpTest : public ::testing::Test {
 protected:
  test::DispatchSetup s;
};

TEST_F(DispatchSmtpTest, EveryRecipientGetsHisMailWithHeadersAttachmentsAndLog) {
  test::SmtpServer server;
  ASSERT_GT(server.port(), 0);
  s.useServer(server.port());
  // 30 records, the 7th (index 6) without an address, so 29 mails reach the server while the log
  // and the status still count all 30.
  auto records = test::customers(30);
  records[6][u"EMail Adresse"_s] = QVariant();  // the 7th recipient has no address
  s.openGroup(records);
  QByteArray pdf = "%PDF-1.4\n";
  for (int i = 0; i < 3000; ++i) pdf += char(i * 13 % 256);
  const QString pdfPath = s.folder.path(u"Preise.pdf"_s);
  const QString rtfPath = s.folder.path(u"Brief.rtf"_s);
  test::writeFile(pdfPath, pdf);
  test::writeFile(rtfPath, "{\\rtf1\\ansi Gr\\'fc\\'dfe\\par}\r\n");
  s.window.message.attachments = {pdfPath, rtfPath};
  s.window.message.attributes = {0, 3, u"X-Kampagne"_s, u"Herbst"_s, true};
  s.settings.setText(Key::ReplyAddress, u"antwort@example.org"_s);
  Dispatcher& d = s.make();

  d.send();

  const auto mails = server.mails();
  ASSERT_EQ(mails.size(), 29);
  QSet<QString> messageIds;
  for (int m = 0; m < mails.size(); ++m) {
    // The skipped 7th record shifts the mapping: m 0..5 gives LfdNr 1..6, m 6 gives 8, and m 28
    // gives 30.
    const int i = m < 6 ? m + 1 : m + 2;  // the LfdNr of the recipient
    const QByteArray& data = mails[m].data;
    SCOPED_TRACE(i);
    // The envelope lists the sender first, then the one recipient.
    EXPECT_EQ(mails[m].envelope, QStringList({u"anna@example.org"_s, u"kunde%1@example.org"_s.arg(i)}));
    EXPECT_EQ(header(data, u"To"_s), u"kunde%1@example.org"_s.arg(i));
    EXPECT_EQ(header(data, u"Subject"_s), u"=?ISO-8859-1?Q?Angebot=20f=FCr=20Kunde=20%1?="_s.arg(i));
    // Every mail carries the same Date, equal to the log's Versandstart and Versandende times,
    // because no pause moves the run's clock.
    EXPECT_EQ(header(data, u"Date"_s), u"Sat, 12 Dec 2026 18:05:36 +0100"_s);
    EXPECT_EQ(header(data, u"X-Priority"_s), u"1"_s);
    EXPECT_EQ(header(data, u"X-MSMail-Priority"_s), u"High"_s);
    EXPECT_EQ(header(data, u"Importance"_s), u"High"_s);
    EXPECT_EQ(header(data, u"X-MimeOLE"_s), u"Produced_by_morvane_it"_s);
    EXPECT_EQ(header(data, u"Disposition-Notification-To"_s), u"antwort@example.org"_s);
    EXPECT_EQ(header(data, u"Return-Receipt-To"_s), u"antwort@example.org"_s);
    EXPECT_EQ(header(data, u"Reply-To"_s), u"antwort@example.org"_s);
    EXPECT_EQ(header(data, u"X-Kampagne"_s), u"Herbst"_s);
    EXPECT_EQ(header(data, u"Sensitivity"_s), u"Company-Confidential"_s);
    EXPECT_EQ(header(data, u"X-Mailer"_s), u"morvane:it Kalmora 2.7"_s);
    const QString id = header(data, u"Message-ID"_s);
    // The 8 hex digits vary per mail; the set checked after the loop proves all 29 IDs differ.
    EXPECT_TRUE(QRegularExpression(u"^<0[0-9A-F]{8}Fg567ZjweRf45GT@morvane>$"_s).match(id).hasMatch())
        << id.toStdString();
    messageIds.insert(id);
    EXPECT_TRUE(data.contains(u"Hallo Vorname %1,\r\nSie wohnen in Ort %1.\r\nGruß\r\n"_s.arg(i).toLatin1()));
    // The PDF goes out in Base64, the RTF quoted-printable as application/rtf, each once.
    EXPECT_EQ(data.count("filename=\"Preise.pdf\""), 1);
    EXPECT_EQ(data.count("filename=\"Brief.rtf\""), 1);
    // Each part is found by its name parameter, and its encoding is looked for within 200 bytes
    // after it; the RTF content type is searched 200 bytes around it.
    const qsizetype pdfPart = data.indexOf("name=\"Preise.pdf\"");
    const qsizetype rtfPart = data.indexOf("name=\"Brief.rtf\"");
    EXPECT_TRUE(data.mid(pdfPart, 200).contains("base64"));
    EXPECT_TRUE(data.mid(rtfPart - 200, 400).contains("application/rtf"));
    EXPECT_TRUE(data.mid(rtfPart, 200).contains("quoted-printable"));
    // Bytes 9 onward start on a 3-byte boundary, so their Base64 lines up with the encoded file;
    // 45 bytes encode to exactly 60 characters, so either the first line or a later stretch of the
    // encoded PDF must appear unbroken.
    EXPECT_TRUE(data.contains(pdf.mid(9, 300).toBase64().left(60)) || data.contains(pdf.left(45).toBase64()));
    // The RTF escapes are plain ASCII without '=', so quoted-printable leaves them as they are.
    EXPECT_TRUE(data.contains("Gr\\'fc\\'dfe"));
  }
  EXPECT_EQ(messageIds.size(), 29);

  // The log starts with an empty line, then the start time, the send type and the total that still
  // includes the record without an address.
  QStringList expected = {u""_s, u"Versandstart: 12.12.2026 18:05:36"_s, u"Versandart: SMTP"_s,
                          u"Mail-Gesamtzahl: 30"_s, u"Mit SMTP-Server verbunden..."_s};
  for (int i = 1; i <= 30; ++i) {
    // Record 7 gets a "not sent" line in place of its send line, in LfdNr order.
    expected << (i == 7 ? u"7 Mail nicht gesendet, da keine Adresse eingetragen."_s
                        : u"LfdNr: %1 versende Mail an: kunde%1@example.org"_s.arg(i));
  }
  expected << u"Verbindung mit SMTP-Server beendet."_s;
  QStringList log = s.logLines();
  // A disconnection may be reported twice.
  if (log.count(u"Verbindung mit SMTP-Server beendet."_s) == 2) log.removeOne(u"Verbindung mit SMTP-Server beendet."_s);
  // The log closes with the end time and an empty line.
  EXPECT_EQ(log, expected + QStringList({u"Versandende: 12.12.2026 18:05:36"_s, u""_s}));

  EXPECT_EQ(d.lastSentLfdNr, 30);
  EXPECT_EQ(s.prompter.shown, QStringList({u"information: Alle Nachrichten wurden versendet!"_s}));
  EXPECT_EQ(d.lastOutcome, RunOutcome::Sent);
  EXPECT_TRUE(s.window.sendCommandsEnabled);
  EXPECT_FALSE(s.window.bodyEditorReading);
  EXPECT_TRUE(s.window.lastLfdNrEnabled);
  EXPECT_EQ(s.window.sortedBy, u"LfdNr"_s);
  EXPECT_FALSE(s.status.visible);
  // Position reaches the maximum of 30: the skipped record advances the bar too.
  EXPECT_EQ(s.status.position, 30);
  EXPECT_EQ(s.status.maximum, 30);
  // The status line for the record without an address shows empty parentheses.
  EXPECT_TRUE(s.status.lines(u"upper: "_s).contains(u"Versende E-Mail Nr. 7 ()"_s));
  EXPECT_TRUE(s.status.lines(u"lower: "_s).contains(u"Versand erfolgreich"_s));
  EXPECT_FALSE(s.table.controlsDisabled());
}

}  // namespace
}  // namespace kalmora
