#include <QLocale>

#include "core/platform/Helpers.h"
#include "core/platform/ports.h"

namespace kalmora {
namespace {

// The first character of a format that is neither a letter nor a quote, e.g. '.' in "dd.MM.yy".
QChar firstSeparator(const QString& format, QChar fallback) {
  for (QChar ch : format) {
    if (!ch.isLetter() && ch != u'\'' && !ch.isSpace()) return ch;
  }
  return fallback;
}

// The long time format without the time zone, which Qt's long format adds: hours, minutes, seconds.
QString longTimeWithoutZone(const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(u't');
  return format.trimmed();
}

}  // namespace

void Clock::pause(int milliseconds) const { delay(milliseconds); }

SystemClock::SystemClock()
    : dateSeparator_(firstSeparator(QLocale::system().dateFormat(QLocale::ShortFormat), u'/')),
      timeSeparator_(firstSeparator(QLocale::system().timeFormat(QLocale::ShortFormat), u':')),
      shortDateFormat_(QLocale::system().dateFormat(QLocale::ShortFormat)),
      longTimeFormat_(longTimeWithoutZone(QLocale::system())) {}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::msecsSinceEpoch() const { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace kalmora
