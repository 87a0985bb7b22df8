/*
 * Turns raw spreadsheet cell values (numbers, serial dates, ISO dates, times, durations and truth
 * values) into the texts the import reads. numberFormatStyle() or builtInNumberFormatStyle() first
 * sorts a number format into a NumberStyle. styledNumberText() then routes the value by that style
 * to numberText(), booleanText() or serialDateText(). All date and time paths end in dateText()
 * and timeText(), so dates read dd.MM.yyyy and times hh:mm:ss.
 */
#include "core/importers/CellText.h"

#include <QDate>
#include <QTime>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr qint64 kSecondsPerDay = 86400;

QString dateText(QDate date) { return date.toString(u"dd.MM.yyyy"_s); }

// Hours beyond a day go on counting (an OpenDocument duration of 36 hours is "36:00:00").
QString timeText(qint64 seconds) {
  const QChar zero = u'0';
  return u"%1:%2:%3"_s.arg(seconds / 3600, 2, 10, zero)
      .arg(seconds / 60 % 60, 2, 10, zero)
      .arg(seconds % 60, 2, 10, zero);
}

// serialDateText() returns earlier for Number and Boolean, so they reach here only by falling
// through to the full date-and-time form.
QString styledText(QDate date, int secondsOfDay, NumberStyle style) {
  switch (style) {
    case NumberStyle::Date:
      return dateText(date);
    case NumberStyle::Time:
      return timeText(secondsOfDay);
    case NumberStyle::DateTime:
    case NumberStyle::Number:
    case NumberStyle::Boolean:
      break;
  }
  return dateText(date) + u' ' + timeText(secondsOfDay);
}

// "hh:mm" or "hh:mm:ss" with an optional fraction and zone after it; -1 for anything else.
int isoTimeSeconds(QStringView text) {
  // The first eight characters are tried first, so a fraction or zone is cut off: 10:10:10.5+01:00
  // gives 36610. A result of 0 means midnight.
  const QTime time = QTime::fromString(text.left(8).toString(), u"hh:mm:ss"_s);
  if (time.isValid()) return time.msecsSinceStartOfDay() / 1000;
  const QTime minutes = QTime::fromString(text.left(5).toString(), u"hh:mm"_s);
  if (minutes.isValid() && (text.size() == 5 || !text[5].isDigit())) return minutes.msecsSinceStartOfDay() / 1000;
  return -1;
}

// "TRUE";"TRUE";"FALSE" and its like: every section one quoted truth word.
bool isBooleanFormat(QStringView formatCode) {
  static const QStringList kWords = {u"TRUE"_s, u"FALSE"_s, u"WAHR"_s, u"FALSCH"_s};
  const QList<QStringView> sections = formatCode.split(u';');
  return std::all_of(sections.begin(), sections.end(), [](QStringView section) {
    return section.size() > 2 && section.startsWith(u'"') && section.endsWith(u'"') &&
           kWords.contains(section.sliced(1, section.size() - 2).toString(), Qt::CaseInsensitive);
  });
}

}  // namespace

QString numberText(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0) return u"0"_s;
  // Whole numbers below 10^15 go through qint64, e.g. 1234.0 gives 1234.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) return QString::number(static_cast<qint64>(value));
  // Rounded to 15 digits as "d.dddddddddddddde±x"; the decimal comma is placed by hand so that
  // no exponent ever shows.
  const QString scientific = QString::number(std::fabs(value), 'e', 14);
  const qsizetype e = scientific.indexOf(u'e');
  QString digits = scientific.left(e).remove(1, 1);
  const int exponent = scientific.mid(e + 1).toInt();
  while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);
  QString text;
  // Worked examples: 0.3 gives digits 3 and exponent -1, hence 0,3. 41800000.01 gives 4180000001
  // and exponent 7, hence 41800000,01. 1e20 gives a 1 followed by 20 zeros.
  if (exponent < 0) {
    text = u"0,"_s + QString(-exponent - 1, u'0') + digits;
  } else if (digits.size() <= exponent + 1) {
    text = digits + QString(exponent + 1 - digits.size(), u'0');
  } else {
    text = digits.left(exponent + 1) + u',' + digits.mid(exponent + 1);
  }
  return value < 0 ? u'-' + text : text;
}

QString booleanText(bool value) { return value ? u"Wahr"_s : u"Falsch"_s; }

QString serialDateText(double serial, NumberStyle style, bool date1904) {
  if (style == NumberStyle::Number || style == NumberStyle::Boolean || !std::isfinite(serial) || serial < 0 ||
      serial > 3e6)
    return numberText(serial);
  // Rounding to the second comes before the split, so 0.99999999 carries into day 1 at 00:00:00.
  const qint64 seconds = std::llround(serial * kSecondsPerDay);
  const qint64 days = seconds / kSecondsPerDay;
  const int secondsOfDay = static_cast<int>(seconds % kSecondsPerDay);
  QDate date;
  // In the 1904 system, serial 0 is 1 January 1904. In the 1900 system, serial 1 is 1 January
  // 1900, 59 is 28 February 1900 and 61 is 1 March 1900.
  if (date1904) {
    date = QDate(1904, 1, 1).addDays(days);
  } else {
    // Up to 28 February 1900 the 1900 system is one day ahead of the calendar.
    date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
  }
  if (!date.isValid() || date.year() > 9999) return numberText(serial);
  return styledText(date, secondsOfDay, style);
}

QString styledNumberText(double value, NumberStyle style, bool date1904) {
  if (style == NumberStyle::Number) return numberText(value);
  if (style == NumberStyle::Boolean) return booleanText(value != 0);
  return serialDateText(value, style, date1904);
}

QString isoDateTimeText(QStringView iso) {
  const QDate date = QDate::fromString(iso.left(10).toString(), Qt::ISODate);
  // After a valid ten-character date, a T or blank must be followed by a time that
  // isoTimeSeconds() reads. Anything else after the date leaves the text unchanged.
  if (iso.size() >= 10 && date.isValid()) {
    if (iso.size() == 10) return dateText(date);
    if (iso[10] == u'T' || iso[10] == u' ') {
      const int seconds = isoTimeSeconds(iso.mid(11));
      if (seconds == 0) return dateText(date);  // midnight: what a date cell's value looks like
      if (seconds > 0) return styledText(date, seconds, NumberStyle::DateTime);
    }
    return iso.toString();
  }
  const int seconds = isoTimeSeconds(iso);
  return seconds >= 0 ? timeText(seconds) : iso.toString();
}

QString isoDurationText(QStringView duration) {
  // PnDTnHnMn.nS: the parts after T are hours, minutes and seconds.
  if (!duration.startsWith(u'P')) return duration.toString();
  double total = 0;
  bool inTime = false;
  qsizetype start = 1;
  // Each designator letter ends the number begun after the previous one. T switches to the time
  // part; D is allowed only before it and H, M, S only after. So years, months and weeks leave the
  // text unchanged. Example: P1DT2H30M gives 86400 + 7200 + 1800 = 95400 seconds, shown as
  // 26:30:00.
  for (qsizetype i = 1; i < duration.size(); ++i) {
    const QChar c = duration[i];
    if (c.isDigit() || c == u'.') continue;
    bool ok = false;
    const double number = duration.mid(start, i - start).toDouble(&ok);
    if (c == u'T' && start == i) {
      inTime = true;
    } else if (!ok) {
      return duration.toString();
    } else if (c == u'D' && !inTime) {
      total += number * kSecondsPerDay;
    } else if (c == u'H' && inTime) {
      total += number * 3600;
    } else if (c == u'M' && inTime) {
      total += number * 60;
    } else if (c == u'S' && inTime) {
      total += number;
    } else {
      return duration.toString();
    }
    start = i + 1;
  }
  // Digits after the last designator also leave the text unchanged.
  if (start != duration.size()) return duration.toString();
  return timeText(std::llround(total));
}

NumberStyle numberFormatStyle(QStringView formatCode) {
  if (isBooleanFormat(formatCode)) return NumberStyle::Boolean;
  bool date = false;
  bool time = false;
  bool month = false;  // "m" is a month, or a minute next to hours or seconds
  // Skipped while scanning: quoted text, the character after \, _ or *, and bracketed parts.
  for (qsizetype i = 0; i < formatCode.size(); ++i) {
    const QChar c = formatCode[i].toLower();
    if (c == u'"') {
      const qsizetype end = formatCode.indexOf(u'"', i + 1);
      i = end < 0 ? formatCode.size() : end;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;
    } else if (c == u'[') {
      const qsizetype end = formatCode.indexOf(u']', i + 1);
      const QString inside = formatCode.mid(i + 1, (end < 0 ? formatCode.size() : end) - i - 1).toString().toLower();
      // A bracket counts as elapsed time only when it holds one of h, m or s repeated, such as [h]
      // or [mm]; any other bracket is ignored.
      if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() && QStringView(u"hms").contains(inside[0])) {
        time = true;  // elapsed time: [h]:mm:ss
      }
      i = end < 0 ? formatCode.size() : end;
    } else if (c == u'd' || c == u'y') {
      date = true;
    } else if (c == u'h' || c == u's') {
      time = true;
    } else if (c == u'm') {
      month = true;
    }
  }
  // An m alone means a month. Next to h or s the style is already Time, so h:mm AM/PM is Time
  // while mm.yyyy is Date.
  if (date && time) return NumberStyle::DateTime;
  if (date) return NumberStyle::Date;
  if (time) return NumberStyle::Time;
  return month ? NumberStyle::Date : NumberStyle::Number;
}

NumberStyle builtInNumberFormatStyle(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58) {
    return NumberStyle::Date;
  }
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56) {
    return NumberStyle::Time;
  }
  // Any id not listed above, negative ones included, is a plain number.
  return id == 22 ? NumberStyle::DateTime : NumberStyle::Number;
}

}  // namespace kalmora::importers
