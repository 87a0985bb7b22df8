#pragma once

#include <QObject>
#include <QTest>
#include <QTimer>

namespace kalmora::test {

// Runs the event loop until everything queued before the call has been delivered: a marker
// queued now as a zero-time request comes after the posted events and zero-time requests queued
// before it. What a step set off that way has then happened, so a test can go on to check that
// something did not. False when the marker did not come within the limit.
inline bool waitForQueuedEvents(int limitMs = 10000) {
  QObject context;  // drops the marker with the call when it never came
  bool delivered = false;
  QTimer::singleShot(0, &context, [&delivered] { delivered = true; });
  return QTest::qWaitFor([&delivered] { return delivered; }, limitMs);
}

}  // namespace kalmora::test
