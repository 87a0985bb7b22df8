#include <gtest/gtest.h>

#include "core/platform/Cp1252.h"
#include "core/settings/ScrambleText.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

TEST(ScrambleText, CombinesEveryCharacterButTheFirstWithFive) {
  struct Case {
    QString clear;
    QString stored;
  };
  const Case cases[] = {
      {u"abc"_s, u"agf"_s}, {QString(), QString()},
      {u"x"_s, u"x"_s},     {u"a%"_s, u"a "_s},  // a stored value may end in a blank
      {u"Mü"_s, u"Mù"_s},                        // 0xFC ^ 5 = 0xF9
      {u"x€"_s, u"x…"_s},                        // 0x80 ^ 5 = 0x85: bytes of the code page, not code points
      {u"aŁ"_s, u"aŁ"_s},                        // no Windows-1252 byte: unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrambleText(c.clear), c.stored) << c.clear.toStdString();
    EXPECT_EQ(scrambleText(c.stored), c.clear) << c.stored.toStdString();
  }
}

TEST(ScrambleText, IsItsOwnInverseForEveryCharacter) {
  QString text = u"P"_s;
  for (int byte = 1; byte < 256; ++byte) {
    const char b = static_cast<char>(byte);
    text += cp1252::decode(QByteArrayView(&b, 1));
  }
  text += u"ŁΩ\U0001F600"_s;
  EXPECT_EQ(scrambleText(scrambleText(text)), text);
  EXPECT_EQ(scrambleText(text).size(), text.size());
}

}  // namespace
}  // namespace kalmora
