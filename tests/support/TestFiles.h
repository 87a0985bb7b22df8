#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

#include "core/platform/EventWait.h"
#include "core/platform/ports.h"

// Shows QString values as text in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kalmora::test {

// A fresh folder for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  QString path(const QString& name) const;  // a path inside the folder
  QString dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, QByteArrayView bytes);
QString testData(const QString& relativePath);

// A clock that tells the same time until it is set or a pause moves it on, with chosen
// separators and German formats.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(QDateTime now, QChar dateSeparator = u'.', QChar timeSeparator = u':')
      : now_(std::move(now)), dateSeparator_(dateSeparator), timeSeparator_(timeSeparator) {}
  QDateTime now() const override { return now_; }
  void set(QDateTime now) { now_ = std::move(now); }
  // No real waiting: the time moves on by the pause, and the pending events run as in a wait.
  void pause(int milliseconds) const override {
    now_ = now_.addMSecs(milliseconds);
    EventWait().step(0);
  }
  QChar dateSeparator() const override { return dateSeparator_; }
  QChar timeSeparator() const override { return timeSeparator_; }
  QString shortDateFormat() const override { return QStringLiteral("dd.MM.yyyy"); }
  QString longTimeFormat() const override { return QStringLiteral("HH:mm:ss"); }

 private:
  mutable QDateTime now_;
  QChar dateSeparator_;
  QChar timeSeparator_;
};

}  // namespace kalmora::test
