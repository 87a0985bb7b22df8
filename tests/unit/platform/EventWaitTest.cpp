// Waits that keep the thread's events running: what ends them and what runs meanwhile, on the
// test's thread with its event loop and on a thread without one.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <atomic>
#include <thread>

#include "core/platform/EventWait.h"
#include "core/platform/Helpers.h"

namespace kalmora {
namespace {

// A wait that nothing but an event can end: should it not run the events, it lasts a minute
// and fails.
TEST(EventWait, EndsWhenAnEventMakesTheConditionTrue) {
  bool done = false;
  QTimer::singleShot(20, [&done] { done = true; });
  EventWait wait;
  EXPECT_TRUE(wait.until([&done] { return done; }, QDeadlineTimer(60'000)));

  // The same object waits again; the condition is asked before the first step.
  EXPECT_TRUE(wait.until([] { return true; }, QDeadlineTimer(0)));
}

TEST(EventWait, WithoutTheConditionItEndsAtTheDeadlineAndRunsTheEventsMeanwhile) {
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(5);
  for (const std::function<bool()>& done : {std::function<bool()>(), std::function<bool()>([] { return false; })}) {
    ticks = 0;
    const QDeadlineTimer deadline(60);
    EXPECT_FALSE(EventWait().until(done, deadline));
    EXPECT_TRUE(deadline.hasExpired());
    EXPECT_GT(ticks, 0);
  }
}

// A step runs what is pending; with nothing pending it ends by its own wake-up (or it would
// wait for ever).
TEST(EventWait, AStepEndsWithThePendingEventsOrByItsWakeUp) {
  EventWait wait;
  bool fired = false;
  QTimer::singleShot(0, [&fired] { fired = true; });
  wait.step(0);
  EXPECT_TRUE(fired);
  wait.step(10);
}

// A thread that Qt did not start has no event loop: the wait sleeps in steps and still ends by
// its condition or its deadline.
TEST(EventWait, OnAThreadWithoutAnEventLoopItSleeps) {
  std::atomic<bool> release = false;
  std::thread waiter([&release] {
    EXPECT_EQ(QAbstractEventDispatcher::instance(), nullptr);
    EventWait wait;
    const QDeadlineTimer deadline(30);
    EXPECT_FALSE(wait.until([] { return false; }, deadline));
    EXPECT_TRUE(deadline.hasExpired());
    EXPECT_TRUE(wait.until([&release] { return release.load(); }, QDeadlineTimer(60'000)));
    delay(5);
  });
  release = true;
  waiter.join();
}

}  // namespace
}  // namespace kalmora
