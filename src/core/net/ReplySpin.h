#pragma once

#include <QtGlobal>

namespace kalmora {

// How long a plain session polls its socket for a reply before it lets its thread sleep.
//
// A server on the same machine or network often answers within microseconds, while waking a
// thread whose processor went idle costs tens of microseconds on each side of a reply (more on a
// virtual machine). A short poll, yielding the processor between looks, spares that. The budget
// adapts as the kernel's halt polling does: a wait that still ended soon (a near server, the
// wake-up included) grows it, a long wait halves it, so a distant or slow server soon costs no
// polling at all. On a single processor polling would only keep a local server from running, so
// there it is off.
class ReplySpin {
 public:
  static constexpr qint64 kMaxNs = 50'000;
  static constexpr qint64 kGrowStartNs = 10'000;
  static constexpr qint64 kNearNs = 200'000;  // a wait this short speaks for polling

  explicit ReplySpin(bool enabled);

  qint64 budgetNs() const { return budget_; }
  // After a reply came: how long its wait took, the polling included.
  void record(qint64 waitedNs);

 private:
  bool enabled_;
  qint64 budget_;
};

}  // namespace kalmora
