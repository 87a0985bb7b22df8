#include <gtest/gtest.h>

#include "filterbuilder/FilterExpression.h"
#include "filterbuilder/FilterSql.h"
#include "platform/errors.h"
#include "tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::filterbuilder {
namespace {

using tablestore::FieldDef;
using tablestore::FieldType;

const QList<FieldDef> kFields = {
    {u"Selektiert"_s, FieldType::Boolean, 0},
    {u"LfdNr"_s, FieldType::AutoInc, 0},
    {u"Name"_s, FieldType::String, 50},
    {u"EMail Adresse"_s, FieldType::String, 60},
};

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
    EXPECT_EQ(FilterExpression::parse(parsed.print()), parsed) << "round trip of " << c.text.toStdString();
  }
}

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
  for (const auto& c : cases) {
    try {
      FilterExpression::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const TableError& e) {
      EXPECT_EQ(e.code(), tablestore::kBadFilter);
      EXPECT_EQ(e.message(), c.message) << c.text.toStdString();
    }
  }
}

TEST(TranslateFilter, BindsValuesAndQuotesNames) {
  const struct {
    QString text;
    QString where;
    QVariantList parameters;
  } cases[] = {
      {u"Selektiert = 'true'"_s, u"\"Selektiert\" = ?"_s, {true}},
      {u"selektiert = 'Falsch'"_s, u"\"Selektiert\" = ?"_s, {false}},
      {u"lfdnr > '7'"_s, u"\"LfdNr\" > ?"_s, {qint64(7)}},
      {u"Name = 'x'' OR 1=1 --'"_s, u"\"Name\" = ?"_s, {u"x' OR 1=1 --"_s}},
      {u"[email adresse] LIKE '*@x.de'"_s, u"kalmora_like(\"EMail Adresse\", ?) = 1"_s, {u"*@x.de"_s}},
      {u"Name NOT LIKE 'a*' AND Name IS NOT NULL"_s,
       u"(NOT kalmora_like(\"Name\", ?)) AND (\"Name\" IS NOT NULL)"_s,
       {u"a*"_s}},
      {u"NOT (Name = 'a' OR Name = 'b')"_s, u"NOT ((\"Name\" = ?) OR (\"Name\" = ?))"_s, {u"a"_s, u"b"_s}},
  };
  for (const auto& c : cases) {
    const FilterSql sql = TranslateFilter(FilterExpression::parse(c.text), kFields);
    EXPECT_EQ(sql.where, c.where) << c.text.toStdString();
    EXPECT_EQ(sql.parameters, c.parameters) << c.text.toStdString();
  }
}

TEST(TranslateFilter, RefusesUnknownFieldsAndValuesOfTheWrongType) {
  const struct {
    QString text;
    QString message;
  } cases[] = {
      {u"Ort = 'Köln'"_s, u"Fehler im Filter an Position 1: Ein Feld \"Ort\" gibt es in dieser Tabelle nicht."_s},
      {u"Selektiert = 'ja'"_s,
       u"Fehler im Filter an Position 14: Das Feld \"Selektiert\" ist ein Ja/Nein-Feld; erlaubt sind 'true', 'false', "
       "'Wahr' und 'Falsch'."_s},
      {u"LfdNr = 'eins'"_s,
       u"Fehler im Filter an Position 9: Das Feld \"LfdNr\" ist ein Zahlenfeld; 'eins' ist keine ganze Zahl."_s},
      {u"LfdNr LIKE '1*'"_s,
       u"Fehler im Filter an Position 1: LIKE vergleicht nur Textfelder; \"LfdNr\" ist keines."_s},
  };
  for (const auto& c : cases) {
    try {
      TranslateFilter(FilterExpression::parse(c.text), kFields);
      ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const TableError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
}  // namespace kalmora::filterbuilder
