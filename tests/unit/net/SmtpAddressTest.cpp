/*
 * Tests how a recipient entry is reduced to the bare address used in SMTP commands.
 */
#include <gtest/gtest.h>

#include "core/net/SmtpSession.h"

using namespace kalmora;
using namespace Qt::Literals::StringLiterals;

TEST(SmtpAddress, ExtractAddressTakesAngleBracketsThenColonsThenTheEntry) {
  const struct {
    QString entry;
    QString address;
  } cases[] = {
      {u"a@example.org"_s, u"a@example.org"_s},
      {u"Anna Muster <a@example.org>"_s, u"a@example.org"_s},
      {u"<a@example.org> <b@example.org>"_s, u"a@example.org"_s},
      {u"<a@example.org"_s, u"a@example.org"_s},
      {u"mailto:a@example.org"_s, u"mailto:a@example.org"_s},  // one ":" keeps the entry
      {u"SMTP:a@example.org:Anna"_s, u"a@example.org"_s},
      {u"<>"_s, u""_s},
  };
  // Angle brackets win, taking the first pair or the rest after an unclosed "<"; otherwise two
  // colons take the part between them; otherwise the entry stays whole.
  for (const auto& c : cases) EXPECT_EQ(SmtpSession::extractAddress(c.entry), c.address) << c.entry.toStdString();
}
