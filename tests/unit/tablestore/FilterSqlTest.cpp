/*
 * Checks translateFilter, which turns a parsed FilterExpression into SQL WHERE text plus bound
 * parameters, checked against a field list. Field names match without regard to case and are
 * written in double quotes as declared. Values never enter the SQL text but go into parameters
 * converted to the field's type. LIKE becomes a kalmora_like call compared with 1, and compound
 * parts are wrapped in parentheses. Failures, including parseFilter's, are TableErrors with
 * kBadFilter and a message naming a 1-based position.
 */
#include <gtest/gtest.h>

#include "core/filterbuilder/FilterExpression.h"
#include "core/platform/errors.h"
#include "core/tablestore/FilterSql.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

using filterbuilder::FilterExpression;

// There is no field Ort here, so a filter on it is refused.
const QList<FieldDef> kFields = {
    {u"Selektiert"_s, FieldType::Boolean, 0},
    {u"LfdNr"_s, FieldType::AutoInc, 0},
    {u"Name"_s, FieldType::String, 50},
    {u"EMail Adresse"_s, FieldType::String, 60},
};

// The cases cover four rules. 'true' and 'Falsch' become booleans and '7' becomes a qint64. A
// doubled quote becomes one quote, so the injection text stays inside a parameter. Brackets allow
// a name containing a blank.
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
    const FilterSql sql = translateFilter(FilterExpression::parse(c.text), kFields);
    EXPECT_EQ(sql.where, c.where) << c.text.toStdString();
    EXPECT_EQ(sql.parameters, c.parameters) << c.text.toStdString();
  }
}

// The position points at what is wrong: the value's opening quote for 'ja' (14) and 'eins' (9),
// and the field name (1) for an unknown field or for LIKE on a number.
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
      translateFilter(FilterExpression::parse(c.text), kFields);
      ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const TableError& e) {
      EXPECT_EQ(e.code(), kBadFilter);
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

// Position 8 is the opening quote of the unterminated value "'x".
TEST(ParseFilter, RefusesMalformedTextAsATableError) {
  try {
    parseFilter(u"Name = 'x"_s);
    ADD_FAILURE() << "accepted";
  } catch (const TableError& e) {
    EXPECT_EQ(e.code(), kBadFilter);
    EXPECT_EQ(e.message(), u"Fehler im Filter an Position 8: Der Wert ab hier ist nicht mit ' abgeschlossen."_s);
  }
}

}  // namespace
}  // namespace kalmora::tablestore
