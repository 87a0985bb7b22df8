#include <gtest/gtest.h>

#include "core/net/HeaderList.h"
#include "core/platform/errors.h"

using namespace kalmora;
using namespace Qt::Literals::StringLiterals;

TEST(HeaderList, SetHeaderReplacesInPlaceAppendsAndDeletes) {
  HeaderList h;
  h.lines = {u"From: <a@b.de>"_s, u"no colon here"_s, u"Subject: alt"_s, u"X-Mailer: K"_s};
  EXPECT_EQ(h.indexOfHeader(u"SUBJECT"), 2);
  EXPECT_EQ(h.indexOfHeader(u"Missing"), -1);
  h.setHeader(u"subject"_s, u"neu"_s);
  EXPECT_EQ(h.lines[2], u"subject: neu"_s);
  h.setHeader(u"X-Priority"_s, u"1"_s);
  EXPECT_EQ(h.lines.last(), u"X-Priority: 1"_s);
  h.setHeader(u"x-mailer"_s, QString());
  EXPECT_EQ(h.indexOfHeader(u"X-Mailer"), -1);
  h.setHeader(u"Nothing"_s, QString());  // deleting a missing line is no error
  EXPECT_EQ(h.count(), 4);
}

// A line's name is everything before its first colon: longer names, lines without a colon and
// names with a colon do not match.
TEST(HeaderList, NameEndsAtTheFirstColon) {
  HeaderList h;
  h.lines = {u"Subject"_s, u"Subject-Extra: x"_s, u"To: a:b"_s, u"X: y: z"_s, u"SUBJECT: ja"_s};
  EXPECT_EQ(h.indexOfHeader(u"subject"), 4);
  EXPECT_EQ(h.indexOfHeader(u"Subject-extra"), 1);
  EXPECT_EQ(h.indexOfHeader(u"to"), 2);
  EXPECT_EQ(h.indexOfHeader(u"X"), 3);
  EXPECT_EQ(h.indexOfHeader(u"X: y"), -1);
  EXPECT_EQ(h.indexOfHeader(u"To: a"), -1);
  EXPECT_EQ(h.indexOfHeader(u"Subj"), -1);
}

TEST(HeaderList, SortedListIsSearchedByHalving) {
  HeaderList h;
  h.sorted = true;
  for (const char* name : {"Zeta", "Alpha", "Mid", "Beta", "Omega"}) h.setHeader(QString::fromLatin1(name), u"v"_s);
  EXPECT_TRUE(std::is_sorted(h.lines.begin(), h.lines.end()));
  for (const char* name : {"alpha", "BETA", "mid", "omega", "zeta"})
    EXPECT_GE(h.indexOfHeader(QString::fromLatin1(name)), 0) << name;
  EXPECT_EQ(h.indexOfHeader(u"Gamma"), -1);
}

// A value from imported data must not be able to write header lines of its own.
TEST(HeaderList, RefusesNamesAndValuesThatWouldInjectLines) {
  HeaderList h;
  for (const QString& name : {u"Bad Name"_s, u"A:B"_s, u""_s, u"X\u00e4"_s, u"X\r\nBcc"_s}) {
    EXPECT_THROW(h.setHeader(name, u"v"_s), ValueError) << name.toStdString();
  }
  for (const QString& value : {u"a\r\nBcc: x@y.de"_s, u"a\nb"_s, u"a\rb"_s}) {
    EXPECT_THROW(h.setHeader(u"Reply-To"_s, value), ValueError);
  }
  EXPECT_EQ(h.count(), 0);
}

// The bytes that go out after DATA and into a mail file: Windows-1252, CR LF, one empty line.
TEST(HeaderList, BytesAreWindows1252LinesEndedByAnEmptyLine) {
  HeaderList empty;
  EXPECT_EQ(empty.toBytes(), QByteArray("\r\n"));
  HeaderList h;
  h.add(u"Subject: Grüße für 5 €"_s);
  h.add(u"X-Folded: eins\r\n zwei"_s);
  EXPECT_EQ(h.toBytes(), QByteArray("Subject: Gr\xfc\xdf"
                                    "e f\xfcr 5 \x80\r\nX-Folded: eins\r\n zwei\r\n\r\n"));
}
