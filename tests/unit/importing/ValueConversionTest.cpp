/*
 * Tests importValue, which turns an imported text into the value stored in a field of type
 * Boolean, Integer, length-limited String or Memo. The first test lists the accepted forms with
 * their exact results, and the second lists refused texts with messages naming the value and the
 * field. Blank text gives a null QVariant for flags and numbers.
 */
#include <gtest/gtest.h>

#include "../importers/ImportTestSupport.h"
#include "TestFiles.h"
#include "core/importing/ValueConversion.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using tablestore::FieldInfo;
using tablestore::FieldType;

const FieldInfo kFlag{u"Aktiv"_s, FieldType::Boolean};
const FieldInfo kNumber{u"Kundennummer"_s, FieldType::Integer};
// Ort allows at most 5 characters; the other fields have no size.
const FieldInfo kShort{u"Ort"_s, FieldType::String, 5};
const FieldInfo kMemo{u"Notiz"_s, FieldType::Memo};

TEST(ValueConversion, ConvertsTheImportSettingsForms) {
  const struct {
    FieldInfo field;
    QString text;
    QVariant expected;
  } cases[] = {
      {kFlag, u"Wahr"_s, true},
      {kFlag, u"FALSCH"_s, false},
      {kFlag, u"true"_s, true},
      {kFlag, u"Nein"_s, false},
      {kFlag, u"ja"_s, true},
      {kFlag, u"1"_s, true},
      {kFlag, u"0"_s, false},
      {kFlag, u" X "_s, true},
      {kFlag, u""_s, QVariant()},
      {kFlag, u"   "_s, QVariant()},
      {kNumber, u"1234"_s, qint64(1234)},
      {kNumber, u"1.234"_s, qint64(1234)},
      {kNumber, u"12.345.678"_s, qint64(12345678)},
      {kNumber, u"-5"_s, qint64(-5)},
      {kNumber, u"+7"_s, qint64(7)},
      {kNumber, u"1.234,00"_s, qint64(1234)},
      {kNumber, u"12,0"_s, qint64(12)},
      {kNumber, u"€ 12"_s, qint64(12)},
      {kNumber, u"12 €"_s, qint64(12)},
      {kNumber, u"12€"_s, qint64(12)},
      {kNumber, u"  42  "_s, qint64(42)},
      {kNumber, u"9223372036854775807"_s, qint64(9223372036854775807)},
      {kNumber, u"-9.223.372.036.854.775.808"_s, QVariant::fromValue(std::numeric_limits<qint64>::min())},
      {kNumber, u""_s, QVariant()},
      {kShort, u"Köln"_s, u"Köln"_s},
      {kShort, u" Bonn "_s, u"Bonn"_s},
      {kShort, u"01.02"_s, u"01.02"_s},
      {kShort, u"12345"_s, u"12345"_s},
      {kMemo, QString(5000, u'a'), QString(5000, u'a')},
  };
  // Flags accept German and English words, 1/0 and X in any case and with spaces around them.
  // Numbers may group thousands with dots, end in a zero fraction such as ",00", carry a euro sign
  // on either side, and span the full qint64 range.
  for (const auto& c : cases) {
    const QVariant value = importValue(c.text, c.field);
    EXPECT_EQ(value, c.expected) << c.text.toStdString();
    // Equality alone does not separate a null value from an empty one or qint64 from another type,
    // so nullness and type are checked too.
    EXPECT_EQ(value.isNull(), c.expected.isNull()) << c.text.toStdString();
    if (!c.expected.isNull()) {
      EXPECT_EQ(value.typeId(), c.expected.typeId()) << c.text.toStdString();
    }
  }
}

// "1.234,50" has a non-zero fraction; "1.23" and "1234.567" break the groups of three; ".123"
// lacks leading digits; "1 234" has an inner space; and one above the qint64 maximum overflows.
// "Berlin" has 6 characters where 5 are allowed, while "12345" with exactly 5 passes.
TEST(ValueConversion, RefusesWhatDoesNotFitNamingValueAndField) {
  const struct {
    FieldInfo field;
    QString text;
    QString message;
  } cases[] = {
      {kNumber, u"abc"_s, u"Der Wert \"abc\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u"1.234,50"_s, u"Der Wert \"1.234,50\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u"1.23"_s, u"Der Wert \"1.23\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u"1234.567"_s, u"Der Wert \"1234.567\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u".123"_s, u"Der Wert \".123\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u"-"_s, u"Der Wert \"-\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u"€"_s, u"Der Wert \"€\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u"1 234"_s, u"Der Wert \"1 234\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kNumber, u"9223372036854775808"_s,
       u"Der Wert \"9223372036854775808\" passt nicht in das Zahlenfeld \"Kundennummer\"."_s},
      {kFlag, u"vielleicht"_s, u"Der Wert \"vielleicht\" passt nicht in das Ja/Nein-Feld \"Aktiv\"."_s},
      {kFlag, u"2"_s, u"Der Wert \"2\" passt nicht in das Ja/Nein-Feld \"Aktiv\"."_s},
      {kShort, u"Berlin"_s, u"Der Wert \"Berlin\" ist zu lang für das Feld \"Ort\" (höchstens 5 Zeichen)."_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(importers::test::errorText([&] { importValue(c.text, c.field); }), c.message);
  }
}

}  // namespace
}  // namespace kalmora::importing
