/*
 * Wraps a precise QTimer whose timeout calls onTimer_. Each setter stores its value and restarts
 * the timer through update.
 */
#include "core/net/SessionTimer.h"

namespace kalmora {

SessionTimer::SessionTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTimer_) onTimer_();
  });
}

void SessionTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void SessionTimer::setInterval(int milliseconds) {
  interval_ = milliseconds;
  update();
}

void SessionTimer::setOnTimer(std::function<void()> onTimer) {
  onTimer_ = std::move(onTimer);
  update();
}

void SessionTimer::update() {
  // Stopping first means any change starts a full new interval, or leaves the timer off.
  timer_.stop();
  if (enabled_ && interval_ > 0 && onTimer_) timer_.start(interval_);
}

}  // namespace kalmora
