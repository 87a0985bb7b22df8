#include "core/merge/ClockPlaceholders.h"

#include <QLocale>

#include "core/platform/ports.h"

namespace kalmora {

QString clockText(ClockPlaceholder kind, const Clock& clock) {
  const QDateTime now = clock.now();
  // The formats are the desktop's regional ones, so names in them (months, AM/PM) are too.
  const QLocale locale = QLocale::system();
  const QString date = locale.toString(now.date(), clock.shortDateFormat());
  const QString time = locale.toString(now.time(), clock.longTimeFormat());
  switch (kind) {
    case ClockPlaceholder::Date:
      return date;
    case ClockPlaceholder::Time:
      return time;
    case ClockPlaceholder::Timestamp:
      return now.time() == QTime(0, 0) ? date : date + u' ' + time;
  }
  return {};
}

}  // namespace kalmora
