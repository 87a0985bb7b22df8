#include "core/platform/Helpers.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

#include "core/platform/EventWait.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QString removeChar(const QString& text, QChar ch) {
  QString result = text;
  result.remove(ch);
  return result;
}

QString makeTempFileName(const QString& folder, const QString& prefix) {
  QTemporaryFile file(QDir(folder).filePath(prefix.left(3) + u"XXXXXX.tmp"_s));
  file.setAutoRemove(false);
  if (!file.open()) {
    throw FileError(
        u"Im Ordner \"%1\" kann keine temporäre Datei angelegt werden: %2"_s.arg(folder, file.errorString()));
  }
  return file.fileName();
}

void delay(int milliseconds) {
  // More than the milliseconds: the deadline lies one millisecond beyond them. (A negative time
  // would make a deadline that never comes.)
  EventWait().until({}, QDeadlineTimer(std::max<qint64>(qint64(milliseconds) + 1, 0), Qt::PreciseTimer));
}

}  // namespace kalmora
