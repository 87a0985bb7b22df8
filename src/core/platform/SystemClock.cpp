#include <QLocale>

#include "platform/ports.h"

namespace kalmora {
namespace {

// The first character of a format that is neither a letter nor a quote, e.g. '.' in "dd.MM.yy".
QChar firstSeparator(const QString& format, QChar fallback) {
  for (QChar ch : format) {
    if (!ch.isLetter() && ch != u'\'' && !ch.isSpace()) return ch;
  }
  return fallback;
}

}  // namespace

SystemClock::SystemClock()
    : dateSeparator_(firstSeparator(QLocale::system().dateFormat(QLocale::ShortFormat), u'/')),
      timeSeparator_(firstSeparator(QLocale::system().timeFormat(QLocale::ShortFormat), u':')) {}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

}  // namespace kalmora
