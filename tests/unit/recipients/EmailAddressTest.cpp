/*
 * Checks validateEmailAddress, which returns whether an address is valid and otherwise writes an
 * error code and, for a bad character, its 1-based position; and emailErrorText, which maps each
 * code to its German message. The cases fix the order in which rules are tested, since one address
 * can break several.
 */
#include <gtest/gtest.h>

#include "core/recipients/EmailAddress.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Start value of code and position that shows whether validateEmailAddress wrote them.
constexpr int kUnset = -99;

struct Case {
  QString address;
  int code;      // 0: valid
  int position;  // kUnset: not written
};

// For a valid address the code must stay unwritten; the position must match the case, kUnset where
// the rule gives none.
void expectResult(const Case& c) {
  int code = kUnset;
  int position = kUnset;
  const bool valid = validateEmailAddress(c.address, code, position);
  const std::string label = c.address.toStdString();
  EXPECT_EQ(valid, c.code == 0) << label;
  EXPECT_EQ(code, c.code == 0 ? kUnset : c.code) << label;
  EXPECT_EQ(position, c.position) << label;
}

TEST(ValidateEmailAddress, AppliesTheRulesInTheirOrder) {
  // Positions count from 1: in "max@example..com" the first dot of the pair, the 12th character,
  // is reported with code 5. The emoji case reports 3, the first of its two UTF-16 units right
  // after "x@".
  const Case cases[] = {
      {u""_s, 2, kUnset},
      {u"max.muster"_s, 1, kUnset},
      {u"max muster"_s, 1, kUnset},  // the "@" rule comes before the character rule
      {u"max muster@example.com"_s, 5, 4},
      {u"müller@example.com"_s, 5, 2},
      {u"max&co@example.com"_s, 5, 4},
      {u"max@exam ple.com"_s, 5, 9},
      {u"@example.com"_s, 6, kUnset},
      {u"max@"_s, 7, kUnset},
      {u".max@example.com"_s, 5, 1},
      {u"max.@example.com"_s, 5, 4},
      {u"ma..x@example.com"_s, 5, 3},
      {u"max@.example.com"_s, 5, 5},
      {u"max@example.com."_s, 5, 16},
      {u"max@example..com"_s, 5, 12},
      {u"max@-example.com"_s, 5, 5},
      {u"max@example-.com"_s, 5, 12},
      {u"max@sub.-example.com"_s, 5, 9},
      {u"max@abc@example.com"_s, 10, 8},
      {u"max@abc.de@example.com"_s, 10, 11},
      {u"max@example"_s, 8, kUnset},
      {u"max@example.-com"_s, 0, kUnset},  // the last label is not tested for hyphens
      {u"a@b.c"_s, 9, kUnset},
      {u"a@b.cd"_s, 0, kUnset},
      {u"user@example.com"_s, 0, kUnset},
      {u"Max.Muster+Info@Mail.Example.COM"_s, 0, kUnset},
      {u"o'neil/$%_-@x-y.example.org"_s, 0, kUnset},
      {u"x@\U0001F600.de"_s, 5, 3},
  };
  for (const Case& c : cases) expectResult(c);
}

TEST(ValidateEmailAddress, LimitsLocalPartAndDomain) {
  // 64 characters is the longest local part accepted and 252 + 4 = 256 the longest domain; one
  // more character gives code 3 or 4.
  const QString local64(64, u'a');
  const QString domain256 = QString(252, u'd') + u".com"_s;
  const Case cases[] = {
      {local64 + u"@example.com"_s, 0, kUnset},    {local64 + u"a@example.com"_s, 3, kUnset},
      {u"max@"_s + domain256, 0, kUnset},          {u"max@d"_s + domain256, 4, kUnset},
      {local64 + u"a@d"_s + domain256, 4, kUnset},  // both too long: the domain rule comes first
  };
  for (const Case& c : cases) expectResult(c);
}

// Codes outside 0 to 10 get a fallback text, and 0 itself reads as an unknown error.
TEST(EmailErrorText, GivesTheTextOfEveryCode) {
  const std::pair<int, QString> cases[] = {
      {0, u"Unbekannter Fehler aufgetreten!"_s},
      {1, u"Fehlendes @ Zeichen!"_s},
      {2, u"Adresse zu kurz"_s},
      {3, u"Empfängername zu lang!"_s},
      {4, u"Domain-Name zu lang!"_s},
      {5, u"Unerlaubtes Zeichen enthalten!"_s},
      {6, u"Empfängername fehlt!"_s},
      {7, u"Domain-Name fehlt!"_s},
      {8, u"Fehlende Domain-Kennung (.de, .com, .net etc)!"_s},
      {9, u"Ungültige Domain!"_s},
      {10, u"Zu viele @ Zeichen!"_s},
      {11, u"Invalid error code!"_s},
      {-1, u"Invalid error code!"_s},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(emailErrorText(code), text) << code;
}

}  // namespace
}  // namespace kalmora
