#include "core/platform/Helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QString RemoveChar(const QString& text, QChar ch) {
  QString result = text;
  result.remove(ch);
  return result;
}

QString MakeTempFileName(const QString& folder, const QString& prefix) {
  QTemporaryFile file(QDir(folder).filePath(prefix.left(3) + u"XXXXXX.tmp"_s));
  file.setAutoRemove(false);
  if (!file.open()) {
    throw FileError(
        u"Im Ordner \"%1\" kann keine temporäre Datei angelegt werden: %2"_s.arg(folder, file.errorString()));
  }
  return file.fileName();
}

void Delay(int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  const bool haveLoop = QCoreApplication::instance() != nullptr;
  while (elapsed.elapsed() <= milliseconds) {
    const int remaining = int(milliseconds - elapsed.elapsed()) + 1;
    if (!haveLoop) {
      QThread::msleep(remaining);
      continue;
    }
    QEventLoop loop;
    QTimer::singleShot(remaining, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

}  // namespace kalmora
