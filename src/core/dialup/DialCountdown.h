#pragma once

#include <QTimer>

namespace kalmora {

// A countdown in whole seconds on a one-second timer of the thread's event loop: Start sets the
// remaining seconds to the time-out, every tick takes one off, and at 0 or below the countdown
// has expired. It ticks only while the thread processes events. The expired flag stays until
// Reset.
class TDialCountdown {
 public:
  TDialCountdown();

  int TimeOut = 0;  // seconds

  void Start();
  void Stop();
  void Reset() { expired_ = false; }
  bool Expired() const { return expired_; }
  int Remaining() const { return remaining_; }
  bool Running() const { return timer_.isActive(); }

 private:
  void tick();

  QTimer timer_;
  int remaining_ = 0;
  bool expired_ = false;
};

}  // namespace kalmora
