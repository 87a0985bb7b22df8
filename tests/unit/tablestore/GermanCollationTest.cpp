/*
 * Checks compareGerman and matchWildcard. compareGerman ignores letter case in any script and
 * compares umlauts, accented letters and ß by their base letters first (ä as a, ß as ss). Only on
 * a tie does the accent count, putting the accented form after. Each case is checked both ways
 * round, so the order must be antisymmetric. matchWildcard takes * and ? as wildcards regardless
 * of case and treats % and _ literally.
 */
#include <gtest/gtest.h>

#include "core/tablestore/GermanCollation.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

struct Case {
  QString a;
  QString b;
  int sign;  // -1: a before b; 0: equal; 1: a after b
};

// Reduces a comparison result to -1, 0 or 1, so only its sign is compared.
int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(CompareGerman, OrdersWithoutRegardToCase) {
  const Case cases[] = {
      {u"Müller"_s, u"MÜLLER"_s, 0},
      {u"mueller@example.com"_s, u"MUELLER@EXAMPLE.COM"_s, 0},
      {u"abc"_s, u"ABD"_s, -1},
      {u"Zander"_s, u"anton"_s, 1},
      {u"Ärger"_s, u"Arzt"_s, -1},  // ä sorts as a: "arger" before "arzt"
      {u"Äpfel"_s, u"Apfel"_s, 1},  // equal base letters: the accent comes after
      {u"Apfel"_s, u"äpfel"_s, -1},
      {u"Müller"_s, u"Muller"_s, 1},  // not equal: accents count after the base letters
      {u"Straße"_s, u"Strasse"_s, 1},
      {u"Straße"_s, u"STRASSE"_s, 1},
      {u"Straße"_s, u"Strasze"_s, -1},  // ß as ss
      {u"Öl"_s, u"Ofen"_s, 1},
      {u"Öl"_s, u"Olaf"_s, -1},
      {u"Übel"_s, u"ubel"_s, 1},
      {u""_s, u"a"_s, -1},
      {u"a"_s, u""_s, 1},
      {u""_s, u""_s, 0},
      {u"Name1"_s, u"name10"_s, -1},
      {u"é"_s, u"É"_s, 0},
      {u"Ελλάδα"_s, u"ΕΛΛΆΔΑ"_s, 0},
  };
  // For example, Straße against Strasze compares "strasse" with "strasze", and s before z gives
  // -1. Straße against Strasse ties on base letters, and the ß form then comes after.
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compareGerman(c.a, c.b)), c.sign) << c.a.toStdString() << " / " << c.b.toStdString();
    EXPECT_EQ(sign(compareGerman(c.b, c.a)), -c.sign) << c.b.toStdString() << " / " << c.a.toStdString();
  }
}

TEST(MatchWildcard, StarAndQuestionMark) {
  const struct {
    QString text;
    QString pattern;
    bool match;
  } cases[] = {
      {u"Müller"_s, u"m*"_s, true},
      {u"Müller"_s, u"*LLER"_s, true},
      {u"Müller"_s, u"M?ller"_s, true},
      {u"Müller"_s, u"M?ler"_s, false},
      {u"Müller"_s, u"*"_s, true},
      {u""_s, u"*"_s, true},
      {u""_s, u"?"_s, false},
      {u"a%b"_s, u"a%b"_s, true},
      {u"axb"_s, u"a%b"_s, false},
      {u"a_b"_s, u"a_b"_s, true},
      {u"info@x.de"_s, u"*@x.de"_s, true},
      {u"abc"_s, u"a*c*"_s, true},
      // Bracketed forms stand for the character itself; other brackets are plain characters.
      {u"5*"_s, u"5[*]"_s, true},
      {u"55"_s, u"5[*]"_s, false},
      {u"wer?"_s, u"*[?]"_s, true},
      {u"wer"_s, u"*[?]"_s, false},
      {u"a[b"_s, u"a[[]b"_s, true},
      {u"[x]"_s, u"[x]"_s, true},
      {u"[*]"_s, u"[[]*]"_s, true},
      {u"[ab]"_s, u"[[]*]"_s, true},
      {u"STERN*"_s, u"*rn[*]"_s, true},
      {u"a["_s, u"a["_s, true},
      {u"a[*"_s, u"a[*"_s, true},
      {u"a[?"_s, u"a[?]"_s, false},
  };
  // [*], [?] and [[] stand for the bracketed character. In "[[]*]", [[] is a literal [, * any run
  // and ] a plain ], so it matches both "[*]" and "[ab]".
  for (const auto& c : cases) {
    EXPECT_EQ(matchWildcard(c.text, c.pattern), c.match) << c.text.toStdString() << " ~ " << c.pattern.toStdString();
  }
}

}  // namespace
}  // namespace kalmora::tablestore
