#include "core/platform/EventWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>

namespace kalmora {

EventWait::EventWait() {
  wakeUp_.setSingleShot(true);
  wakeUp_.setTimerType(Qt::PreciseTimer);
}

void EventWait::step(int ms) {
  ms = std::clamp(ms, 0, kStepMs);
  if (QAbstractEventDispatcher::instance() == nullptr) {
    if (ms > 0) QThread::msleep(ms);
    return;
  }
  if (ms == 0) {
    QCoreApplication::processEvents();
    return;
  }
  // A wake-up still running from an earlier step ends this one too, unless it is due too late:
  // a session waiting step after step starts its timer only now and then.
  if (!wakeUp_.isActive() || wakeUp_.remainingTime() > ms) wakeUp_.start(ms);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool EventWait::until(const std::function<bool()>& done, QDeadlineTimer deadline) {
  for (;;) {
    if (done && done()) break;
    if (deadline.hasExpired()) return false;
    // remainingTime() rounds up and is -1 for a deadline that never comes.
    const qint64 left = deadline.remainingTime();
    step(left < 0 ? kStepMs : int(std::min<qint64>(left, kStepMs)));
  }
  return true;
}

}  // namespace kalmora
