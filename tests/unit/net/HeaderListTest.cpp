#include <gtest/gtest.h>

#include "core/net/HeaderList.h"
#include "core/platform/errors.h"

using namespace kalmora;
using namespace Qt::Literals::StringLiterals;

TEST(HeaderList, SetHeaderReplacesInPlaceAppendsAndDeletes) {
  HeaderList h;
  h.Lines = {u"From: <a@b.de>"_s, u"no colon here"_s, u"Subject: alt"_s, u"X-Mailer: K"_s};
  EXPECT_EQ(h.IndexOfHeader(u"SUBJECT"), 2);
  EXPECT_EQ(h.IndexOfHeader(u"Missing"), -1);
  h.SetHeader(u"subject"_s, u"neu"_s);
  EXPECT_EQ(h.Lines[2], u"subject: neu"_s);
  h.SetHeader(u"X-Priority"_s, u"1"_s);
  EXPECT_EQ(h.Lines.last(), u"X-Priority: 1"_s);
  h.SetHeader(u"x-mailer"_s, QString());
  EXPECT_EQ(h.IndexOfHeader(u"X-Mailer"), -1);
  h.SetHeader(u"Nothing"_s, QString());  // deleting a missing line is no error
  EXPECT_EQ(h.Count(), 4);
}

// A line's name is everything before its first colon: longer names, lines without a colon and
// names with a colon do not match.
TEST(HeaderList, NameEndsAtTheFirstColon) {
  HeaderList h;
  h.Lines = {u"Subject"_s, u"Subject-Extra: x"_s, u"To: a:b"_s, u"X: y: z"_s, u"SUBJECT: ja"_s};
  EXPECT_EQ(h.IndexOfHeader(u"subject"), 4);
  EXPECT_EQ(h.IndexOfHeader(u"Subject-extra"), 1);
  EXPECT_EQ(h.IndexOfHeader(u"to"), 2);
  EXPECT_EQ(h.IndexOfHeader(u"X"), 3);
  EXPECT_EQ(h.IndexOfHeader(u"X: y"), -1);
  EXPECT_EQ(h.IndexOfHeader(u"To: a"), -1);
  EXPECT_EQ(h.IndexOfHeader(u"Subj"), -1);
}

TEST(HeaderList, SortedListIsSearchedByHalving) {
  HeaderList h;
  h.Sorted = true;
  for (const char* name : {"Zeta", "Alpha", "Mid", "Beta", "Omega"}) h.SetHeader(QString::fromLatin1(name), u"v"_s);
  EXPECT_TRUE(std::is_sorted(h.Lines.begin(), h.Lines.end()));
  for (const char* name : {"alpha", "BETA", "mid", "omega", "zeta"})
    EXPECT_GE(h.IndexOfHeader(QString::fromLatin1(name)), 0) << name;
  EXPECT_EQ(h.IndexOfHeader(u"Gamma"), -1);
}

// A value from imported data must not be able to write header lines of its own.
TEST(HeaderList, RefusesNamesAndValuesThatWouldInjectLines) {
  HeaderList h;
  for (const QString& name : {u"Bad Name"_s, u"A:B"_s, u""_s, u"X\u00e4"_s, u"X\r\nBcc"_s}) {
    EXPECT_THROW(h.SetHeader(name, u"v"_s), ValueError) << name.toStdString();
  }
  for (const QString& value : {u"a\r\nBcc: x@y.de"_s, u"a\nb"_s, u"a\rb"_s}) {
    EXPECT_THROW(h.SetHeader(u"Reply-To"_s, value), ValueError);
  }
  EXPECT_EQ(h.Count(), 0);
}
