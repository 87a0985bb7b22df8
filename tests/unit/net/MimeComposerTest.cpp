#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/net/MimeComposer.h"

using namespace kalmora;
using namespace Qt::Literals::StringLiterals;

namespace {

class MimeComposerTest : public ::testing::Test {
 protected:
  MimeComposerTest() {
    c.mailRecord.fromName = u"Anna Muster"_s;
    c.mailRecord.fromAddress = u"anna@example.org"_s;
    c.mailRecord.toAddress = {u"b@example.org"_s, u"Carl <c@example.org>\r\n"_s};
    c.mailRecord.toBlindCarbonCopy = {u"hidden@example.org"_s};
    c.mailRecord.subject = u"Angebot"_s;
    c.mailRecord.localProgram = u"Kalmora 2.7"_s;
    c.mailRecord.body = {u"Hallo,"_s, u""_s, u"."_s, u".punkt"_s, u"Ende"_s};
  }
  QString attachment(const QString& name, const QByteArray& bytes) {
    const QString path = folder.path(name);
    test::writeFile(path, bytes);
    return path;
  }
  MimeComposer c;
  test::TempFolder folder;
};

}  // namespace

TEST_F(MimeComposerTest, SinglePartHeaderAndDotStuffedBody) {
  c.mailRecord.date = u"Sat, 12 Dec 2026 10:00:00 +0100"_s;
  c.buildMessage();
  EXPECT_EQ(c.finalHeader.lines, QStringList({
                                     u"From: Anna Muster <anna@example.org>"_s,
                                     u"To: b@example.org,Carl <c@example.org>"_s,
                                     u"Subject: Angebot"_s,
                                     u"X-Mailer: Kalmora 2.7"_s,
                                     u"Date: Sat, 12 Dec 2026 10:00:00 +0100"_s,
                                     u"Mime-Version: 1.0"_s,
                                     u"Content-Type: text/plain; charset=us-ascii"_s,
                                 }));
  EXPECT_EQ(c.body(), "Hallo,\r\n\r\n..\r\n..punkt\r\nEnde\r\n");
  EXPECT_EQ(c.bodyStream.pos(), 0);
  EXPECT_EQ(c.unstuffedBody(), "Hallo,\r\n\r\n.\r\n.punkt\r\nEnde\r\n");
  // A leading dot of the first line is stuffed and unstuffed too.
  c.mailRecord.body = {u"..zwei"_s, u"x"_s};
  c.buildMessage();
  EXPECT_EQ(c.body(), "...zwei\r\nx\r\n");
  EXPECT_EQ(c.unstuffedBody(), "..zwei\r\nx\r\n");
}

TEST_F(MimeComposerTest, HeaderWordsAreEncodedOnlyWhenNeeded) {
  c.charset = u"ISO-8859-1"_s;
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {u"Plain text, digits 0-9 and punctuation!"_s, u"Plain text, digits 0-9 and punctuation!"_s},
      {u""_s, u""_s},
      {u"Grüße an {alle}"_s, u"=?ISO-8859-1?Q?Gr=FC=DFe=20an=20{alle}?="_s},
      // A long plain value is folded before a blank; one without blanks becomes encoded words.
      {u"Angebot "_s.repeated(10).trimmed(),
       u"Angebot Angebot Angebot Angebot Angebot Angebot Angebot Angebot\r\n "
       "Angebot Angebot"_s},
      {QString(1000, u'a'), u""_s},
      // Encoded words of at most 66 characters, folded (RFC 2047 2).
      {u"Ärger "_s + QString(80, u'x'),
       u"=?ISO-8859-1?Q?=C4rger=20"_s + QString(39, u'x') + u"?=\r\n =?ISO-8859-1?Q?"_s + QString(41, u'x') + u"?="_s},
  };
  for (const auto& k : cases) {
    const QString encoded = c.encodeHeaderWord(k.text);
    if (k.text.size() == 1000) {  // too long for a line: encoded words of 66 characters at most
      for (const QString& line : encoded.split(u"\r\n"_s)) EXPECT_LE(line.size(), 67);
      EXPECT_TRUE(encoded.startsWith(u"=?"_s)) << encoded.toStdString();
    } else {
      EXPECT_EQ(encoded, k.expected);
    }
  }
  c.mailRecord.fromName.clear();
  c.mailRecord.toCarbonCopy = {u"d@example.org"_s};
  c.mailRecord.subject.clear();
  c.mailRecord.localProgram.clear();
  c.subType = SubType::Html;
  c.buildMessage();
  EXPECT_EQ(c.finalHeader.lines[0], u"From: <anna@example.org>"_s);
  EXPECT_EQ(c.finalHeader.lines[2], u"CC: d@example.org"_s);
  EXPECT_EQ(c.finalHeader.indexOfHeader(u"Subject"), -1);
  EXPECT_EQ(c.finalHeader.lines.last(), u"Content-Type: text/html; charset=ISO-8859-1"_s);
}

TEST_F(MimeComposerTest, MultipartWithAttachmentsByFileType) {
  c.mailRecord.attachments = {attachment(u"a.jpg"_s, "JPEG"), attachment(u"b.PDF"_s, "PDF"),
                              attachment(u"bericht.v2.pdf"_s, "v2"), attachment(u"c.htm"_s, ".x=\r\n"),
                              folder.path(u"fehlt.gif"_s)};
  QStringList events;
  c.onAttachmentStartEncode = [&](const QString& f, const QString& type, QString&, QString&, QStringList* sub) {
    events << u"start "_s + QFileInfo(f).fileName() + u' ' + type;
    EXPECT_EQ(sub, nullptr);
  };
  c.onEncodeStart = [&](const QString& f) { events << u"enc "_s + QFileInfo(f).fileName(); };
  c.onAttachmentNotFound = [&](const QString& f) { events << u"missing "_s + QFileInfo(f).fileName(); };
  c.buildMessage();
  EXPECT_EQ(c.finalHeader.lines.last(), u"Content-Type: multipart/mixed; boundary=\"====================54535====\""_s);
  const QByteArray b = "--====================54535====\r\n";
  auto part = [&](const char* type, const char* enc, const char* name, const QByteArray& content) {
    return b + "Content-Type: " + type + "; name=\"" + name + "\"\r\nContent-Transfer-Encoding: " + enc +
           "\r\nContent-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n" + content + "\r\n";
  };
  const QByteArray expected =
      b + "Content-Type: text/plain; charset=us-ascii\r\n\r\n" + "Hallo,\r\n\r\n..\r\n..punkt\r\nEnde\r\n" +
      part("image/jpeg", "base64", "a.jpg", "SlBFRw==") + part("application/pdf", "quoted-printable", "b.PDF", "PDF") +
      part("application/pdf", "quoted-printable", "bericht.v2.pdf", "v2") +
      part("text/html", "quoted-printable", "c.htm", "=2Ex=3D\r\n") + part("image/gif", "base64", "fehlt.gif", "") +
      "--====================54535====--\r\n";
  EXPECT_EQ(c.body(), expected);
  EXPECT_EQ(events.size(), 10);
  EXPECT_EQ(events[8], u"start fehlt.gif gif"_s);
  EXPECT_EQ(events[9], u"missing fehlt.gif"_s);
}

TEST_F(MimeComposerTest, HandlerChangesTypeAndEncoding) {
  c.mailRecord.attachments = {attachment(u"notiz.txt"_s, ".a\r\n.b\r\n")};
  c.onAttachmentStartEncode = [](const QString&, const QString&, QString& type, QString& enc, QStringList*) {
    type = u"text/plain"_s;
    enc = u"8bit"_s;
  };
  c.buildMessage();
  // Copied content is dot-stuffed like the text so it cannot end the data early.
  EXPECT_TRUE(
      c.body().contains("Content-Type: text/plain; name=\"notiz.txt\"\r\n"
                        "Content-Transfer-Encoding: 8bit\r\n"
                        "Content-Disposition: attachment; filename=\"notiz.txt\"\r\n\r\n..a\r\n..b\r\n\r\n"))
      << c.body().toStdString();
}

// A body entry merged from imported data may hold line ends; "." on its own line must not end
// the data, and bare CR or LF must not reach the wire.
TEST_F(MimeComposerTest, BodyEntriesWithLineEndsBecomeSafeLines) {
  c.mailRecord.body = {u"a\r\n.\r\nMAIL FROM:<x@y>"_s, u"b\nc\rd"_s};
  c.buildMessage();
  EXPECT_EQ(c.body(), "a\r\n..\r\nMAIL FROM:<x@y>\r\nb\r\nc\r\nd\r\n");
}

// Lines beyond ASCII go out in Windows-1252 (as 8bit, the server taking it), next to plain ASCII
// lines, stuffed alike; the character that is not ASCII or the line end may sit anywhere in a
// long line.
TEST_F(MimeComposerTest, BodyLinesMixAsciiAndWindows1252) {
  c.charset = u"windows-1252"_s;
  c.eightBitTransport = true;
  const QString ascii40 = u"0123456789abcdefghijklmnopqrstuvwxyzABCD"_s;
  const QByteArray ascii40Bytes = ascii40.toLatin1();
  const std::pair<QString, QByteArray> cases[] = {
      {u"Grüße €"_s,
       "Gr\xFC\xDF"
       "e \x80\r\n"},
      {u".ä"_s, "..\xE4\r\n"},
      {u"ÿ"_s, "\xFF\r\n"},
      {ascii40, ascii40Bytes + "\r\n"},
      {u"."_s + ascii40, ".." + ascii40Bytes + "\r\n"},
      {ascii40.left(20) + u"ü"_s + ascii40, ascii40Bytes.left(20) + "\xFC" + ascii40Bytes + "\r\n"},
      {ascii40 + u"€"_s, ascii40Bytes + "\x80\r\n"},
      {ascii40.left(37) + u"\r\n."_s + ascii40, ascii40Bytes.left(37) + "\r\n.." + ascii40Bytes + "\r\n"},
      {u""_s, "\r\n"},
  };
  QByteArray all;
  for (const auto& [entry, bytes] : cases) {
    c.mailRecord.body = {entry};
    c.buildMessage();
    EXPECT_EQ(c.body(), bytes) << entry.toStdString();
    c.mailRecord.body.append(entry);
    all += bytes;
  }
  c.mailRecord.body.clear();
  for (const auto& [entry, bytes] : cases) c.mailRecord.body.append(entry);
  c.buildMessage();
  EXPECT_EQ(c.body(), all) << "all lines in one body";
}

// ASCII is copied in blocks of sixteen and eight characters, then one by one: a character beyond
// ASCII, a line end or a high byte in any of them must fall back to the careful way. A character
// that Windows-1252 does not hold sends that mail in UTF-8.
TEST_F(MimeComposerTest, EveryPositionOfASpecialCharacterInALongLine) {
  c.charset = u"windows-1252"_s;
  c.eightBitTransport = true;
  const QByteArray ascii = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJK";  // 47 characters
  const std::pair<QChar, QByteArray> specials[] = {
      {QChar(0xFC), "\xFC"},        // ü: only the low byte's top bit is set
      {QChar(0x80), "\xC2\x80"},    // a C1 control that Windows-1252 does not hold
      {QChar(0x20AC), "\x80"},      // €: a high byte of its own
      {QChar(0x0100), "\xC4\x80"},  // Ā: not in Windows-1252, high byte 1
      {QChar(u'\n'), "\r\n"},       // a line end of its own
  };
  for (const auto& [special, bytes] : specials) {
    for (qsizetype at = 0; at < ascii.size(); ++at) {
      QString line = QString::fromLatin1(ascii);
      line[at] = special;
      c.mailRecord.body = {line, QString::fromLatin1(ascii)};
      c.buildMessage();
      const QByteArray expected = ascii.left(at) + bytes + ascii.mid(at + 1) + "\r\n" + ascii + "\r\n";
      ASSERT_EQ(c.body(), expected) << "character " << int(special.unicode()) << " at " << at;
    }
  }
}

TEST_F(MimeComposerTest, RebuildStartsFromScratch) {
  c.buildMessage();
  c.finalHeader.setHeader(u"X-Extra"_s, u"1"_s);
  c.mailRecord.body = {u"neu"_s};
  c.buildMessage();
  EXPECT_EQ(c.finalHeader.indexOfHeader(u"X-Extra"), -1);
  EXPECT_EQ(c.body(), "neu\r\n");
}

// The HTML page's own declaration names the charset the part goes out in, as 8bit and as
// quoted-printable.
TEST_F(MimeComposerTest, HtmlPageDeclaresTheCharsetOfItsPart) {
  c.charset = u"ISO-8859-1"_s;
  c.subType = SubType::Html;
  c.mailRecord.body = {u"<html><head>"_s,
                       u"<meta http-equiv=\"content-type\" content=\"text/html;CHARSET=iso8859-1\">"_s,
                       u"</head><body>49,90 €</body></html>"_s};
  for (const bool eightBit : {true, false}) {
    c.eightBitTransport = eightBit;
    c.buildMessage();
    EXPECT_EQ(c.finalHeader.lines.last(),
              eightBit ? u"Content-Transfer-Encoding: 8bit"_s : u"Content-Transfer-Encoding: quoted-printable"_s);
    QByteArray text = c.body();
    text.replace("=\r\n", "").replace("=3D", "=");  // quoted-printable read back
    EXPECT_TRUE(text.contains("CHARSET=windows-1252\"")) << c.body().toStdString();
    EXPECT_EQ(c.eightBitBody(), eightBit);
  }
}
