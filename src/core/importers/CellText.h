#pragma once

#include <QString>

namespace kalmora::importers {

// How a spreadsheet shows a number: as it is, as a date, a time or both, or as a truth value
// (the format LibreOffice gives boolean cells when it writes Excel files).
enum class NumberStyle { Number, Date, Time, DateTime, Boolean };

// The cell texts every spreadsheet reader gives, in the forms the import's value conversion
// reads: whole numbers without separators ("1234"), other numbers with a decimal comma and no
// thousands separator, rounded to 15 significant digits and without trailing zeros
// ("0,3", "41800000,01"), never in exponent notation.
QString numberText(double value);

// "Wahr" or "Falsch".
QString booleanText(bool value);

// A spreadsheet serial date (days since the epoch, the fraction the time of day) in the
// given style: "dd.MM.yyyy", "hh:mm:ss" or "dd.MM.yyyy hh:mm:ss", rounded to the second. The
// 1900 system counts the 29 February 1900 that never was (serial 60), as Excel does; the 1904
// system counts from 1 January 1904. A serial outside the years 1 to 9999 stays a number.
QString serialDateText(double serial, NumberStyle style, bool date1904);

// A number in its style: numberText(), booleanText() of "not 0", or serialDateText().
QString styledNumberText(double value, NumberStyle style, bool date1904);

// An ISO 8601 date, time or date-time ("2021-01-01", "10:10:10", "2021-01-01T10:10:10",
// "2021-01-01 10:10:10"; fractions of seconds and a zone are ignored) in the forms above; a
// date-time at midnight is a date, since that is how date cells are written. Text that is none
// of these stays as it is.
QString isoDateTimeText(QStringView iso);

// An ISO 8601 duration as OpenDocument writes a time of day ("PT10H10M10S") as "hh:mm:ss";
// other text stays as it is.
QString isoDurationText(QStringView duration);

// The style of a spreadsheet number format code ("dd.mm.yyyy", "h:mm AM/PM", "#,##0.00"):
// a date with day, month or year codes, a time with hour or second codes, both with both.
// Quoted text, escaped characters and bracketed colours and conditions do not count. A format
// of nothing but quoted TRUE and FALSE sections ("TRUE";"TRUE";"FALSE") is a boolean.
NumberStyle numberFormatStyle(QStringView formatCode);

// The style of Excel's built-in number formats by their id (14 to 22, 27 to 36, 45 to 47 and
// 50 to 58 are dates and times).
NumberStyle builtInNumberFormatStyle(int id);

}  // namespace kalmora::importers
