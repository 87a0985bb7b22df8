/*
 * Counts down through one-second Qt timer ticks, each of which calls tick.
 */
#include "core/dialup/DialCountdown.h"

namespace kalmora {

TDialCountdown::TDialCountdown() {
  timer_.setInterval(1000);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void TDialCountdown::Start() {
  remaining_ = TimeOut;
  timer_.start();
}

void TDialCountdown::Stop() { timer_.stop(); }

void TDialCountdown::tick() {
  --remaining_;
  // Expiry does not stop the timer, so the remaining seconds keep falling below zero until Stop.
  if (remaining_ <= 0) expired_ = true;
}

}  // namespace kalmora
