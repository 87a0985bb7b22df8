#include "core/net/SessionTimer.h"

namespace kalmora {

TSessionTimer::TSessionTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTimer_) onTimer_();
  });
}

void TSessionTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void TSessionTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  update();
}

void TSessionTimer::SetOnTimer(std::function<void()> onTimer) {
  onTimer_ = std::move(onTimer);
  update();
}

void TSessionTimer::update() {
  timer_.stop();
  if (enabled_ && interval_ > 0 && onTimer_) timer_.start(interval_);
}

}  // namespace kalmora
