/*
 * Checks how importers turn raw cell values into display text. Numbers get a decimal comma and at
 * most 15 significant digits. Spreadsheet serial dates are read in the 1900 and 1904 date systems.
 * ISO dates, times and durations are rewritten, and number-format codes are sorted into number,
 * date, time, date-time or boolean styles. Values that cannot be converted come back unchanged.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/importers/CellText.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

TEST(CellText, WritesNumbersAsTheImportReadsThem) {
  // Trailing zeros are dropped after rounding. For example, 41800000.009999998 rounds to 15 digits
  // as 41800000.0100000 and prints as "41800000,01". Negative zero prints as "0".
  const std::pair<double, QString> cases[] = {
      {1234, u"1234"_s},
      {-7, u"-7"_s},
      {0, u"0"_s},
      {-0.0, u"0"_s},
      {0.1 + 0.2, u"0,3"_s},  // 0.30000000000000004: 15 digits at most
      {41800000.009999998, u"41800000,01"_s},
      {3.141592, u"3,141592"_s},
      {-0.25, u"-0,25"_s},
      {1e-7, u"0,0000001"_s},
      {123456789012345678.0, u"123456789012346000"_s},  // no exponent, rounded to 15 digits
      {1e15, u"1000000000000000"_s},
      {2.5e15, u"2500000000000000"_s},
      {12345678.125, u"12345678,125"_s},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST(CellText, WritesSerialDatesInBothDateSystems) {
  struct Case {
    double serial;
    NumberStyle style;
    bool date1904;
    QString text;
  };
  // In the 1900 system serial 1 is 01.01.1900, and in the 1904 system serial 0 is 01.01.1904.
  // Negative and very large serials print as plain numbers, and so does the Boolean style.
  const Case cases[] = {
      {42005, NumberStyle::Date, false, u"01.01.2015"_s},
      {42234.6319444444, NumberStyle::DateTime, false, u"18.08.2015 15:10:00"_s},
      {24472, NumberStyle::Date, true, u"01.01.1971"_s},
      {0, NumberStyle::Date, true, u"01.01.1904"_s},
      {59, NumberStyle::Date, false, u"28.02.1900"_s},
      {61, NumberStyle::Date, false, u"01.03.1900"_s},  // after the 29 February 1900 that never was
      {1, NumberStyle::Date, false, u"01.01.1900"_s},
      {0.5, NumberStyle::Time, false, u"12:00:00"_s},
      {0.99999999, NumberStyle::Time, false, u"00:00:00"_s},  // rounds to the next midnight
      {0.999994, NumberStyle::DateTime, false, u"31.12.1899 23:59:59"_s},
      {-1, NumberStyle::Date, false, u"-1"_s},
      {3e7, NumberStyle::Date, false, u"30000000"_s},
      {1, NumberStyle::Boolean, false, u"1"_s},
  };
  // The fraction of a day is rounded to whole seconds. 0.999994 × 86400 is 86399.48, which gives
  // 23:59:59. 0.99999999 gives 86399.99, which rounds up to the next midnight.
  for (const Case& c : cases) EXPECT_EQ(serialDateText(c.serial, c.style, c.date1904), c.text) << c.serial;
}

TEST(CellText, ReadsIsoDatesTimesAndDurations) {
  // A date and time may be joined by T or a space, and fractions of a second and Z are dropped. A
  // time of exactly midnight leaves only the date. Impossible dates, free text and null strings
  // come back as they were.
  const std::pair<QString, QString> dates[] = {
      {u"2021-01-01"_s, u"01.01.2021"_s},
      {u"2021-01-01T10:10:10"_s, u"01.01.2021 10:10:10"_s},
      {u"2021-01-01 10:10:10"_s, u"01.01.2021 10:10:10"_s},
      {u"2016-10-20T00:00:00"_s, u"20.10.2016"_s},
      {u"2021-01-01T10:10:10.123Z"_s, u"01.01.2021 10:10:10"_s},
      {u"10:10:10"_s, u"10:10:10"_s},
      {u"10:10"_s, u"10:10:00"_s},
      {u"2021-02-30"_s, u"2021-02-30"_s},
      {u"heute"_s, u"heute"_s},
      {QString(), QString()},
  };
  for (const auto& [iso, text] : dates) EXPECT_EQ(isoDateTimeText(iso), text) << iso.toStdString();
  // Days count as 24 hours, and hours above 24 are kept, so P1DT2H gives 26:00:00. Fractional
  // seconds are rounded, so 00.6S becomes 01. Text that is not a valid duration is returned
  // unchanged.
  const std::pair<QString, QString> durations[] = {
      {u"PT10H10M10S"_s, u"10:10:10"_s}, {u"PT00H05M00.6S"_s, u"00:05:01"_s},
      {u"PT36H"_s, u"36:00:00"_s},       {u"P1DT2H"_s, u"26:00:00"_s},
      {u"PT10X"_s, u"PT10X"_s},          {u"10:00"_s, u"10:00"_s},
  };
  for (const auto& [iso, text] : durations) EXPECT_EQ(isoDurationText(iso), text) << iso.toStdString();
}

TEST(CellText, TellsDateFormatsFromNumberFormats) {
  // Quoted and backslash-escaped text is ignored, so "\"days\" 0" stays a number even though its
  // letters appear in date codes. Bracketed prefixes such as colours and locale tags are skipped.
  // "mm" next to "ss" or "h" means minutes, so the format is a time. Matching ignores case.
  const std::pair<QString, NumberStyle> codes[] = {
      {u"dd.mm.yyyy"_s, NumberStyle::Date},
      {u"m/d/yyyy"_s, NumberStyle::Date},
      {u"MMM\\ D\", \"YYYY"_s, NumberStyle::Date},
      {u"mmmm"_s, NumberStyle::Date},
      {u"[$-407]DD. MMMM YYYY"_s, NumberStyle::Date},
      {u"h:mm AM/PM"_s, NumberStyle::Time},
      {u"mm:ss"_s, NumberStyle::Time},
      {u"[h]:mm"_s, NumberStyle::Time},
      {u"YYYY\\-MM\\-DD\\ HH:MM:SS"_s, NumberStyle::DateTime},
      {u"General"_s, NumberStyle::Number},
      {u"#,##0.00\\ \"€\""_s, NumberStyle::Number},
      {u"0.00%"_s, NumberStyle::Number},
      {u"[Red]0.00;[Blue]-0.00"_s, NumberStyle::Number},
      {u"\"days\" 0"_s, NumberStyle::Number},
      {u"0.00E+00"_s, NumberStyle::Number},
      {u"@"_s, NumberStyle::Number},
      {u"\"TRUE\";\"TRUE\";\"FALSE\""_s, NumberStyle::Boolean},
      {u"\"WAHR\";\"WAHR\";\"FALSCH\""_s, NumberStyle::Boolean},
  };
  for (const auto& [code, style] : codes) EXPECT_EQ(numberFormatStyle(code), style) << code.toStdString();
  // Built-in format ids are mapped through a fixed table, checked here at a few of its ids.
  const std::pair<int, NumberStyle> ids[] = {{0, NumberStyle::Number}, {14, NumberStyle::Date},
                                             {20, NumberStyle::Time},  {22, NumberStyle::DateTime},
                                             {46, NumberStyle::Time},  {49, NumberStyle::Number}};
  for (const auto& [id, style] : ids) EXPECT_EQ(builtInNumberFormatStyle(id), style) << id;
}

}  // namespace
}  // namespace kalmora::importers
