/*
 * Tests the Windows-1252 conversion: decode maps each byte to one character, encode and byteOf map
 * characters back, and canEncode reports characters that have no byte.
 */
#include <gtest/gtest.h>

#include "core/platform/Cp1252.h"

namespace kalmora {
namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int byte = 0; byte < 256; ++byte) all.append(static_cast<char>(byte));
  // All 256 bytes decode to one character each, so encoding returns exactly the original bytes.
  const QString text = cp1252::decode(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_TRUE(cp1252::canEncode(text));
  EXPECT_EQ(cp1252::encode(text), all);
}

TEST(Cp1252, MapsTheBytesOfTheUpperHalf) {
  struct Case {
    unsigned char byte;
    char16_t ch;
  };
  // The unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D decode to the C1 control of the same
  // value, which keeps them round-tripping.
  const Case cases[] = {
      {0x41, u'A'},   {0x80, 0x20AC},  // euro sign
      {0x81, 0x0081},                  // unassigned: C1 control of the same value
      {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0x84, 0x201E},  // low double quote
      {0x96, 0x2013}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xDF, u'ß'},   {0xE4, u'ä'},   {0xFC, u'ü'}, {0xFF, u'ÿ'},
  };
  for (const Case& c : cases) {
    const char byte = static_cast<char>(c.byte);
    EXPECT_EQ(cp1252::decode(QByteArrayView(&byte, 1)), QString(QChar(c.ch))) << int(c.byte);
    EXPECT_EQ(cp1252::byteOf(c.ch), c.byte) << int(c.byte);
  }
}

TEST(Cp1252, CharactersWithoutAByteAreReported) {
  EXPECT_FALSE(cp1252::canEncode(u"Łódź"));
  // A character beyond 16 bits, held as a surrogate pair, has no byte either.
  EXPECT_FALSE(cp1252::canEncode(u"\U0001F600"));
  EXPECT_EQ(cp1252::byteOf(0x0142), -1);
  // A character without a byte is written as "?".
  EXPECT_EQ(cp1252::encode(u"aŁb"), QByteArray("a?b"));
}

}  // namespace
}  // namespace kalmora
