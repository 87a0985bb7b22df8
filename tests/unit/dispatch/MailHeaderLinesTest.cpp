/*
 * Checks the helpers that fill an outgoing mail's header. addMailHeaderLines turns message
 * attributes into priority, identity, receipt, extra and sensitivity lines. MessageIdGenerator
 * draws seeded identifiers, rfc5322Date formats send times, and applyAttachmentRule adjusts an
 * attachment's content type and encoding. Each test feeds fixed input and compares exact strings,
 * so any change to a header line's wording or order shows up here.
 */
#include "core/dispatch/MailHeaderLines.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include "TestFiles.h"
#include "core/net/HeaderList.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Builds a header from the lines the composer already set, then adds the attribute lines with a
// fixed reply address and Message-ID, so every expected line is a known string.
HeaderList headerOf(const MessageAttributes& attributes, QStringList start = {}) {
  HeaderList header;
  header.lines = std::move(start);
  addMailHeaderLines(header, attributes, u"antwort@example.org"_s, u"<0ABCDEF12Fg567ZjweRf45GT@morvane>"_s);
  return header;
}

// Read from the cases: the first attribute maps 0, 1 and 2 to X-Priority 1, 3 and 5 (High, Normal,
// Low). The second maps 1, 2 and 3 to a Sensitivity line and adds none for 0. The third and fourth
// are an extra header's name and value, and the flag adds both receipt lines. The order is
// priority lines, mime, id, receipts, extra header, then sensitivity.
TEST(MailHeaderLines, AttributesGiveTheirLinesInOrder) {
  const QString mime = u"X-MimeOLE: Produced_by_morvane_it"_s;
  const QString id = u"Message-ID: <0ABCDEF12Fg567ZjweRf45GT@morvane>"_s;
  struct Case {
    MessageAttributes attributes;
    QStringList lines;
  };
  const Case cases[] = {
      {{0, 0, {}, {}, false}, {u"X-Priority: 1"_s, u"X-MSMail-Priority: High"_s, u"Importance: High"_s, mime, id}},
      {{1, 1, {}, {}, false},
       {u"X-Priority: 3"_s, u"X-MSMail-Priority: Normal"_s, u"Importance: Normal"_s, mime, id,
        u"Sensitivity: Personal"_s}},
      {{2, 2, u"X-Kampagne"_s, u"Herbst"_s, true},
       {u"X-Priority: 5"_s, u"X-MSMail-Priority: Low"_s, u"Importance: Low"_s, mime, id,
        u"Disposition-Notification-To: antwort@example.org"_s, u"Return-Receipt-To: antwort@example.org"_s,
        u"X-Kampagne: Herbst"_s, u"Sensitivity: Private"_s}},
      // An extra header without a value adds nothing; "Vertraulich" is company-confidential.
      {{1, 3, u"X-Leer"_s, {}, false},
       {u"X-Priority: 3"_s, u"X-MSMail-Priority: Normal"_s, u"Importance: Normal"_s, mime, id,
        u"Sensitivity: Company-Confidential"_s}},
      // The extra header named like a priority line replaces it with the typed name and value.
      {{0, 0, u"x-priority"_s, u"2"_s, false},
       {u"x-priority: 2"_s, u"X-MSMail-Priority: High"_s, u"Importance: High"_s, mime, id}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(headerOf(c.attributes).lines, c.lines);
  }
}

// Of the three starting lines, From stays first, and the lower-case message-id and the X-Priority
// 9 line are rewritten in place. Only the MSMail, Importance and mime lines are appended, giving 3
// + 3 = 6 lines.
TEST(MailHeaderLines, LinesOfTheComposerAreReplacedNotDoubled) {
  const HeaderList header =
      headerOf({1, 0, {}, {}, false}, {u"From: a@example.org"_s, u"message-id: <alt>"_s, u"X-Priority: 9"_s});
  EXPECT_EQ(
      header.lines.mid(0, 3),
      QStringList({u"From: a@example.org"_s, u"Message-ID: <0ABCDEF12Fg567ZjweRf45GT@morvane>"_s, u"X-Priority: 3"_s}));
  EXPECT_EQ(header.count(), 6);
}

// An extra header typed with a line break would write header lines of its own.
TEST(MailHeaderLines, ExtraHeaderCannotInjectLines) {
  // A CR LF in either the value or the name must throw ValueError rather than turn into a second
  // header line such as a Bcc.
  EXPECT_THROW(headerOf({1, 0, u"X-A"_s, u"b\r\nBcc: fremd@example.org"_s, false}), ValueError);
  EXPECT_THROW(headerOf({1, 0, u"X-A: b\r\nX-C"_s, u"d"_s, false}), ValueError);
}

TEST(MailHeaderLines, MessageIdsAreNineUpperHexDigitsBelowTheLimit) {
  // The pattern fixes the first of nine hex digits to 0, and mid(1, 9) reads all nine as one
  // number, which must stay below the bound.
  MessageIdGenerator ids(20261212);
  const QRegularExpression form(u"^<0[0-9A-F]{8}Fg567ZjweRf45GT@morvane>$"_s);
  QSet<QString> seen;
  for (int i = 0; i < 2000; ++i) {
    const QString id = ids.next();
    ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    EXPECT_LT(id.mid(1, 9).toLongLong(nullptr, 16), 987654321);
    seen.insert(id);
  }
  // Requiring more than 1990 distinct ids out of 2000 draws allows a few repeats but catches a
  // generator that keeps giving the same value.
  EXPECT_GT(seen.size(), 1990);
  // The same seed gives the same numbers, another seed others.
  MessageIdGenerator again(20261212), other(20261213);
  const QString first = MessageIdGenerator(20261212).next();
  EXPECT_EQ(again.next(), first);
  EXPECT_NE(other.next(), first);
  // The digits are the drawn number's, most significant first.
  QRandomGenerator64 drawn(20261212);
  // A QRandomGenerator64 with the same seed, asked once for a value below the same bound, must
  // give the first id's number, which pins down how the generator draws.
  EXPECT_EQ(first.mid(1, 9).toULongLong(nullptr, 16), drawn.bounded(quint64(987654321)));
}

TEST(MailHeaderLines, DatesInRfc5322Form) {
  struct Case {
    QDateTime moment;
    QString text;
  };
  const Case cases[] = {
      {QDateTime(QDate(2026, 12, 12), QTime(18, 5, 36), QTimeZone(3600)), u"Sat, 12 Dec 2026 18:05:36 +0100"_s},
      {QDateTime(QDate(2027, 1, 4), QTime(0, 0, 0), QTimeZone(-4 * 3600 - 1800)), u"Mon, 4 Jan 2027 00:00:00 -0430"_s},
      {QDateTime(QDate(2026, 7, 5), QTime(23, 59, 59), QTimeZone::utc()), u"Sun, 5 Jul 2026 23:59:59 +0000"_s},
      {QDateTime(QDate(2026, 3, 29), QTime(3, 0, 0), QTimeZone(7200)), u"Sun, 29 Mar 2026 03:00:00 +0200"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(rfc5322Date(c.moment), c.text);
}

TEST(MailHeaderLines, AttachmentRuleKnowsRtfAndPdfInLowerCaseOnly) {
  struct Case {
    QString fileType, contentType, encoding;
  };
  const Case cases[] = {
      {u"rtf"_s, u"application/rtf"_s, u"quoted-printable"_s},  {u"pdf"_s, u"application/octet-stream"_s, u"base64"_s},
      {u"RTF"_s, u"application/octet-stream"_s, u"base64"_s}, {u"Pdf"_s, u"application/octet-stream"_s, u"base64"_s},
      {u"txt"_s, u"application/octet-stream"_s, u"base64"_s},
  };
  for (const Case& c : cases) {
    QString contentType = u"application/octet-stream"_s, encoding = u"base64"_s;
    // Presetting pdf to quoted-printable shows that the rule itself sets base64 for lower-case
    // pdf. RTF, Pdf and txt keep their inputs, since only the lower-case names match.
    if (c.fileType == u"pdf"_s) encoding = u"quoted-printable"_s;
    applyAttachmentRule(c.fileType, contentType, encoding);
    EXPECT_EQ(contentType, c.contentType) << c.fileType.toStdString();
    EXPECT_EQ(encoding, c.encoding) << c.fileType.toStdString();
  }
}

}  // namespace
}  // namespace kalmora
