/*
 * Checks FilterExpression in both directions. One test parses typed filter texts and compares
 * their printed canonical form, then parses that form again to make sure it gives an equal tree.
 * The other test feeds in malformed texts and compares the whole error message, including its
 * one-based position, with the expected German text. The round-trip check relies on
 * FilterExpression having operator== as well as parse() and print().
 */
#include <gtest/gtest.h>

#include "core/filterbuilder/FilterExpression.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::filterbuilder {
namespace {

// Blank input prints as empty text. Keywords are printed in upper case with single spaces.
// Bracketed field names are printed with double quotes. AND binds tighter than OR, so only
// parentheses that were typed and still matter are kept, while "((a = '1'))" loses both pairs.
TEST(FilterExpression, ParsesAndPrintsInCanonicalForm) {
  const struct {
    QString text;
    QString printed;
  } cases[] = {
      {u""_s, u""_s},
      {u"   "_s, u""_s},
      {u"Selektiert = 'true'"_s, u"Selektiert = 'true'"_s},
      {u"selektiert='true'"_s, u"selektiert = 'true'"_s},
      {u"Name <> 'O''Neil'"_s, u"Name <> 'O''Neil'"_s},
      {u"LfdNr>=10 and LfdNr<20"_s, u"LfdNr >= 10 AND LfdNr < 20"_s},
      {u"[EMail Adresse] like '*@web.de'"_s, u"\"EMail Adresse\" LIKE '*@web.de'"_s},
      {u"\"EMail Adresse\" not like 'x?'"_s, u"\"EMail Adresse\" NOT LIKE 'x?'"_s},
      {u"Name is null or Name IS NOT NULL"_s, u"Name IS NULL OR Name IS NOT NULL"_s},
      {u"a = '1' OR b = '2' AND c = '3'"_s, u"a = '1' OR b = '2' AND c = '3'"_s},
      {u"(a = '1' OR b = '2') AND c = '3'"_s, u"(a = '1' OR b = '2') AND c = '3'"_s},
      {u"((a = '1'))"_s, u"a = '1'"_s},
      {u"NOT (a = '1' AND b = '2')"_s, u"NOT (a = '1' AND b = '2')"_s},
      {u"not not a = '1'"_s, u"NOT NOT a = '1'"_s},
      {u"Größe <= '5'"_s, u"Größe <= '5'"_s},
      {u"[And] = 'x'"_s, u"\"And\" = 'x'"_s},
  };
  for (const auto& c : cases) {
    const FilterExpression parsed = FilterExpression::parse(c.text);
    EXPECT_EQ(parsed.print(), c.printed) << c.text.toStdString();
    // Parsing the printed text must give the same tree, so print() may never drop information that
    // parse() needs.
    EXPECT_EQ(FilterExpression::parse(parsed.print()), parsed) << "round trip of " << c.text.toStdString();
  }
}

// Positions count characters from 1, and an error at the end points one past the last character.
// For example, "Name = " has 7 characters, so the missing value is reported at position 8.
TEST(FilterExpression, RefusesMalformedTextNamingThePosition) {
  const struct {
    QString text;
    QString message;
  } cases[] = {
      {u"Name = "_s,
       u"Fehler im Filter an Position 8: Hier wird ein Wert in Hochkommas erwartet, zum Beispiel 'Text'."_s},
      {u"Name 'x'"_s,
       u"Fehler im Filter an Position 6: Nach dem Feld \"Name\" wird ein Vergleich erwartet (=, <>, <, >, <=, >=, "
       "LIKE, IS NULL)."_s},
      {u"Name = 'x"_s, u"Fehler im Filter an Position 8: Der Wert ab hier ist nicht mit ' abgeschlossen."_s},
      {u"(Name = 'x'"_s,
       u"Fehler im Filter an Position 12: Hier fehlt die schließende Klammer zur Klammer an Position 1."_s},
      {u"Name = 'x')"_s, u"Fehler im Filter an Position 11: Nach dem Ende der Bedingung steht noch \")\"."_s},
      {u"Name = 'x' AND"_s, u"Fehler im Filter an Position 15: Hier fehlt eine Bedingung."_s},
      {u"AND Name = 'x'"_s, u"Fehler im Filter an Position 1: Hier wird ein Feldname erwartet, nicht \"AND\"."_s},
      {u"Name == 'x'"_s,
       u"Fehler im Filter an Position 7: Hier wird ein Wert in Hochkommas erwartet, zum Beispiel 'Text'."_s},
      {u"Name = 'x'; DROP TABLE records"_s,
       u"Fehler im Filter an Position 11: Das Zeichen \";\" ist hier nicht erlaubt."_s},
      {u"Name IS 'x'"_s, u"Fehler im Filter an Position 9: Nach IS wird NULL erwartet."_s},
      {u"[EMail Adresse = 'x'"_s,
       u"Fehler im Filter an Position 1: Der Feldname ab hier ist nicht mit ] abgeschlossen."_s},
  };
  // If parse() accepts a text it throws nothing, so ADD_FAILURE records the case and the loop
  // carries on with the next one.
  for (const auto& c : cases) {
    try {
      FilterExpression::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const FilterSyntaxError& e) {
      EXPECT_EQ(e.message(), c.message) << c.text.toStdString();
      // Ties the message prefix to position(), so both values are checked to name the same place.
      EXPECT_TRUE(e.message().startsWith(u"Fehler im Filter an Position %1:"_s.arg(e.position())));
    }
  }
}

}  // namespace
}  // namespace kalmora::filterbuilder
