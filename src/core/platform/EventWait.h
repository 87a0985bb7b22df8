#pragma once

#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace kalmora {

// Waiting on the thread that owns the objects while it keeps working: a wait runs the thread's
// events in steps of at most kStepMs, so the window repaints and takes input, socket
// notifications and timers (a time-out, progress reports) arrive and a cancel button works. It
// behaves the same under the window and under a headless QCoreApplication. A thread without an
// event loop (no application object, or a thread that Qt did not start) has no events to run:
// there a wait only sleeps, in the same steps.
//
// One object serves any number of waits one after the other; its wake-up timer bounds each step.
class EventWait {
 public:
  static constexpr int kStepMs = 300;

  EventWait();

  // One step: runs the events that are pending and, when none are, sleeps until the next one
  // arrives, at most ms (and never more than kStepMs). With 0 it only runs what is pending.
  void step(int ms = kStepMs);
  // Steps until done() holds or the deadline has passed, whichever comes first; done() is asked
  // before every step, and an empty done() waits for the deadline alone. True when done() held.
  bool until(const std::function<bool()>& done, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
  // Stops the wake-up of the last step, once the owner's waiting is over for a while.
  void stop() { wakeUp_.stop(); }

 private:
  QTimer wakeUp_;  // only ends a step that has nothing else to do
};

}  // namespace kalmora
