#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace kalmora {

// The time-out timer of a socket session, on the session's thread. Any change of Enabled,
// Interval or OnTimer stops it; it runs again when it is enabled, the interval is above 0 and
// OnTimer is set. It fires only while the thread runs its event loop (the sessions' wait steps).
class SessionTimer {
 public:
  SessionTimer();

  void setEnabled(bool enabled);
  void setInterval(int milliseconds);
  void setOnTimer(std::function<void()> onTimer);

 private:
  void update();

  QTimer timer_;
  bool enabled_ = true;
  int interval_ = 1000;
  std::function<void()> onTimer_;
};

}  // namespace kalmora
