// Serial mails as readers see them: sent through the SMTP test server, read back with Python's
// email package. No parser defect, the text exactly as written in the charset the mail names,
// no line over 998 bytes, names and addresses as given, attachments under their own names.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "DispatchFixture.h"
#include "TestServers.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Every mail the server stored, as read_mail.py reads it.
QJsonArray readBack(const test::SmtpServer& server, int count) {
  // The files are named 1.eml up to count.eml, and the tests index the returned array in this same
  // order, so read[i] is taken to be mail i+1.
  QStringList files;
  for (int i = 1; i <= count; ++i) files << server.folder() + u"/%1.eml"_s.arg(i);
  QProcess reader;
  // The script path is built from the KALMORA_TOOLS macro. Each mail file goes as its own
  // argument, so paths with spaces need no quoting.
  reader.start(u"/usr/bin/python3"_s, QStringList{QString::fromUtf8(KALMORA_TOOLS) + u"/read_mail.py"_s} + files);
  // If the script exceeds 30 seconds or exits non-zero, this records a non-fatal failure with the
  // script's stderr and returns an empty array. Callers then stop on their ASSERT_EQ of the array
  // size instead of reading missing fields.
  if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
    ADD_FAILURE() << reader.readAllStandardError().toStdString();
    return {};
  }
  // Output that is not a JSON array turns into an empty array here, which the callers' size checks
  // catch.
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

// This two-element [name, address] array is the shape the reader gives for each address-header
// entry, and also for each attachment as [file name, content type].
QJsonArray pair(const QString& name, const QString& address) { return QJsonArray{name, address}; }

// Describes one charset scenario. expectedCharset, expectedTransfer and announcesEightBit are only
// checked for mails whose merged text has no 'ş'. An empty expectedTransfer matches a field the
// reader leaves absent or empty, because a missing JSON key reads as an empty string.
struct ReadBackCase {
  const char* name;
  QString charsetSetting;
  QStringList serverOptions;
  QString subject;  // with merge fields
  QString body;     // with merge fields, lines separated by "\n"
  QString expectedCharset;
  QString expectedTransfer;
  bool announcesEightBit;
};

// GoogleTest prints a parameter with this function. Printing just the name keeps failure output
// short.
void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

// The sentence is 63 ASCII characters, so 40 repeats make one 2520-character line with no "\n".
// That is far above 998 bytes, so the case expects quoted-printable, which can break the line.
const QString kLongParagraph = u"Ein langer Absatz, wie ihn ein Editor als eine Zeile schreibt: "_s.repeated(40);

std::vector<ReadBackCase> readBackCases() {
  // sevenBit is the same server with --no-8bitmime added. The one case that uses it expects
  // quoted-printable and no BODY=8BITMIME.
  const QStringList strict{u"--strict-8bit"_s};
  const QStringList sevenBit{u"--strict-8bit"_s, u"--no-8bitmime"_s};
  // Each case relies on known charset contents. € and the curly quotes „“ are in windows-1252 but
  // not in Latin-1, so an ISO-8859-1 setting is expected to produce a windows-1252 label. ü and ß
  // fit Latin-1, so that label stays. ı and Ł fit neither, so the mail goes out as utf-8. Pure
  // ASCII expects no transfer encoding and no 8BITMIME. The fifteen-fold subject must come back
  // whole after folding.
  return {
      {"Windows1252CharactersUnderTheLatin1Label", u"ISO-8859-1"_s, strict, u"Preis für [Vorname]: 49,90 €"_s,
       u"„Guten Tag“, [Vorname] aus [Ort]!\nNur 49,90 € – bis Freitag."_s, u"windows-1252"_s, u"8bit"_s, true},
      {"Latin1TextKeepsItsLabel", u"ISO-8859-1"_s, strict, u"Grüße an [Vorname]"_s, u"Grüße nach [Ort]"_s,
       u"iso-8859-1"_s, u"8bit"_s, true},
      {"CharactersNoLatinCharsetHoldsGoOutInUtf8", u"ISO-8859-1"_s, strict, u"Angebot für Yılmaz"_s,
       u"Lieferung nach Łódź, [Vorname]."_s, u"utf-8"_s, u"8bit"_s, true},
      {"Utf8Label", u"UTF-8"_s, strict, u"Grüße"_s, u"Grüße, [Vorname] – €"_s, u"utf-8"_s, u"8bit"_s, true},
      {"ServerWithout8BitMimeGetsQuotedPrintable", u"ISO-8859-1"_s, sevenBit, u"Grüße"_s,
       u"Grüße nach [Ort], 49,90 €"_s, u"windows-1252"_s, u"quoted-printable"_s, false},
      {"AsciiStaysAsItIs", u"ISO-8859-1"_s, strict, u"Angebot"_s, u"Hallo [Vorname]"_s, u"iso-8859-1"_s, QString(),
       false},
      {"LongParagraphIsQuotedPrintable", u"ISO-8859-1"_s, strict, u"Lang"_s, kLongParagraph + u"[Ort]"_s,
       u"iso-8859-1"_s, u"quoted-printable"_s, false},
      {"LongSubjectIsFoldedIntoWords", u"ISO-8859-1"_s, strict, u"Übersicht für [Vorname] "_s.repeated(15), u"Text"_s,
       u"iso-8859-1"_s, QString(), false},
  };
}

class MailReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(MailReadBack, TextArrivesAsWrittenInTheCharsetTheMailNames) {
  const ReadBackCase& c = GetParam();
  // Each case gets its own server with its own options, so whether 8BITMIME is offered changes per
  // case.
  test::SmtpServer server(c.serverOptions);
  // A port of zero or less means the test server did not start.
  ASSERT_GT(server.port(), 0);
  test::DispatchSetup s;
  s.useServer(server.port());
  // 'ş' is in neither Latin-1 nor windows-1252. So the second mail of every case whose text uses
  // [Vorname] must be sent as utf-8.
  auto records = test::customers(2);
  records[1][u"Vorname"_s] = u"Ayşe"_s;  // a merged value beyond Latin-1 in every case's second mail
  s.openGroup(records);
  s.settings.setText(Key::Charset, c.charsetSetting);
  s.window.message.subject = c.subject;
  s.window.document.setPlainText(c.body);
  // make() returns a reference owned by the setup s, which stays alive until the end of the test.
  Dispatcher& d = s.make();
  d.send();
  const auto mails = server.mails();
  // Exactly two mails must arrive. If not, the dispatcher's log lines are printed to show why.
  ASSERT_EQ(mails.size(), 2) << s.logLines().join(u'\n').toStdString();
  const QJsonArray read = readBack(server, 2);
  ASSERT_EQ(read.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    const QVariantMap& record = records[i];
    // Builds the expected text by replacing the same fields the mail uses. The text is taken by
    // value, so replace() changes only the copy.
    auto merged = [&](QString text) {
      return text.replace(u"[Vorname]"_s, record[u"Vorname"_s].toString())
          .replace(u"[Ort]"_s, record[u"Ort"_s].toString());
    };
    const QJsonObject mail = read[i].toObject();
    // The reader lists parser defects here. An empty array means the mail parsed cleanly.
    EXPECT_EQ(mail[u"defects"_s].toArray(), QJsonArray());
    EXPECT_EQ(mail[u"subject"_s].toString(), merged(c.subject));
    // The data ends with an empty line before its end (the body's last CR LF and the end's own).
    QString text = mail[u"text"_s].toString().replace(u"\r\n"_s, u"\n"_s);
    while (text.endsWith(u'\n')) text.chop(1);
    // This compares the normalised text with the case's body after the fields are filled in.
    EXPECT_EQ(text, merged(c.body));
    // 998 is the RFC 5322 limit on line length, not counting CR LF.
    EXPECT_LE(mail[u"longestLine"_s].toInt(), 998);
    // The sender comes from the setup's default settings. The reader must see exactly one
    // name/address pair.
    EXPECT_EQ(mail[u"from"_s].toArray(), QJsonArray{pair(u"Anna Müller"_s, u"anna@example.org"_s)});
    // Chooses which checks apply. ServerWithout8BitMimeGetsQuotedPrintable and
    // LongParagraphIsQuotedPrintable use only [Ort], so both of their mails get the full checks.
    // Every other case merges "Ayşe" into mail 2, so that mail only checks for utf-8.
    if (!merged(c.subject + c.body).contains(u'ş')) {
      EXPECT_EQ(mail[u"charset"_s].toString(), c.expectedCharset);
      EXPECT_EQ(mail[u"transfer"_s].toString(), c.expectedTransfer);
      // mailOptions holds the parameters the server saw on MAIL FROM. BODY=8BITMIME must appear
      // exactly when the case expects 8-bit.
      EXPECT_EQ(mails[i].mailOptions.contains(u"BODY=8BITMIME"_s), c.announcesEightBit);
    } else {  // "Ayşe" merged: UTF-8 whatever the label
      EXPECT_EQ(mail[u"charset"_s].toString(), u"utf-8"_s);
    }
  }
}

// The case name becomes the test name. Names must therefore stay letters and digits, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(Charsets, MailReadBack, ::testing::ValuesIn(readBackCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Names with commas, parentheses and umlauts, and attachments named and typed as readers expect.
TEST(MailReadBackHeaders, NamesAddressesAndAttachmentsReadBackAsGiven) {
  // One server collects all three mails, so they are stored as files 1 to 3 in the order they were
  // sent.
  test::SmtpServer server({u"--strict-8bit"_s});
  ASSERT_GT(server.port(), 0);
  // Commas and parentheses are special characters in a From header, and inner quotes must be
  // escaped. Each name can therefore only come back whole if it is quoted or encoded correctly.
  const QString senders[] = {u"Mueller, Anna"_s, u"Müller, Anna (Vertrieb)"_s, u"Anna \"die Erste\" Müller"_s};
  // Each sender gets a fresh setup with one customer. Sending in this order makes read[i] belong
  // to senders[i].
  for (const QString& sender : senders) {
    SCOPED_TRACE(sender.toStdString());
    test::DispatchSetup s;
    s.useServer(server.port());
    s.openGroup(test::customers(1));
    s.settings.setText(Key::SenderName, sender);
    // The reply address is given as "Name <address>" and must come back split into name and
    // address.
    s.settings.setText(Key::ReplyAddress, u"Vertrieb Müller <antwort@example.org>"_s);
    QStringList attachments;
    // The names cover an umlaut with a space, several dots, an upper-case extension, and png and
    // rtf files. The expected types include application/pdf for SCAN.PDF.
    for (const QString& name :
         {u"Preisübersicht 2027.pdf"_s, u"bericht.final.v2.pdf"_s, u"SCAN.PDF"_s, u"bild.png"_s, u"Brief.rtf"_s}) {
      attachments << s.folder.path(name);
      // Every file has the same PDF-like bytes. The differing types the test expects therefore
      // follow the file name, not the content.
      test::writeFile(attachments.last(), "%PDF-1.4 und mehr");
    }
    s.window.message.attachments = attachments;
    s.make().send();
  }
  const QJsonArray read = readBack(server, 3);
  ASSERT_EQ(read.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(senders[i].toStdString());
    const QJsonObject mail = read[i].toObject();
    EXPECT_EQ(mail[u"defects"_s].toArray(), QJsonArray());
    EXPECT_EQ(mail[u"from"_s].toArray(), QJsonArray{pair(senders[i], u"anna@example.org"_s)});
    EXPECT_EQ(mail[u"replyTo"_s].toArray(), QJsonArray{pair(u"Vertrieb Müller"_s, u"antwort@example.org"_s)});
    // The attachments must come back in the order they were attached, each with its own name.
    EXPECT_EQ(
        mail[u"attachments"_s].toArray(),
        QJsonArray({pair(u"Preisübersicht 2027.pdf"_s, u"application/pdf"_s),
                    pair(u"bericht.final.v2.pdf"_s, u"application/pdf"_s), pair(u"SCAN.PDF"_s, u"application/pdf"_s),
                    pair(u"bild.png"_s, u"image/png"_s), pair(u"Brief.rtf"_s, u"application/rtf"_s)}));
  }
}

}  // namespace
}  // namespace kalmora

namespace kalmora {
namespace {

// An HTML mail carries its text as plain text beside it, with and without attachments.
TEST(MailReadBackHtml, HtmlMailsCarryThePlainTextBesideThem) {
  // Two mails go to one server, so the results are read back in order.
  test::SmtpServer server({u"--strict-8bit"_s});
  ASSERT_GT(server.port(), 0);
  // The first mail has no attachment and the second has one. That is why the attachment count must
  // equal the loop index.
  for (const bool withAttachment : {false, true}) {
    test::DispatchSetup s;
    s.useServer(server.port());
    s.openGroup(test::customers(1));
    s.settings.setFlag(Key::SendHtml, true);
    // The expected text shows that the first customer's [Ort] merges to "Ort 1".
    s.window.document.setPlainText(u"Grüße nach [Ort]\nZweite Zeile"_s);
    if (withAttachment) {
      s.window.message.attachments = {s.folder.path(u"a.pdf"_s)};
      test::writeFile(s.window.message.attachments[0], "%PDF");
    }
    s.make().send();
  }
  const QJsonArray read = readBack(server, 2);
  ASSERT_EQ(read.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject mail = read[i].toObject();
    EXPECT_EQ(mail[u"defects"_s].toArray(), QJsonArray());
    // trimmed() drops the trailing line breaks the data ends with before the plain part is
    // compared.
    EXPECT_EQ(mail[u"text"_s].toString().replace(u"\r\n"_s, u"\n"_s).trimmed(), u"Grüße nach Ort 1\nZweite Zeile"_s);
    // The HTML part is only checked to contain the merged value. Its markup is not compared.
    EXPECT_TRUE(mail[u"html"_s].toString().contains(u"Ort 1"_s)) << mail[u"html"_s].toString().toStdString();
    EXPECT_EQ(mail[u"attachments"_s].toArray().size(), i);
  }
}

}  // namespace
}  // namespace kalmora
