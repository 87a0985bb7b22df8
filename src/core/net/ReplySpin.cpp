#include "core/net/ReplySpin.h"

#include <algorithm>

namespace kalmora {

ReplySpin::ReplySpin(bool enabled) : enabled_(enabled), budget_(enabled ? kMaxNs : 0) {}

void ReplySpin::record(qint64 waitedNs) {
  if (!enabled_ || waitedNs <= budget_) return;  // caught by the poll: the budget fits
  if (waitedNs <= kNearNs) {
    budget_ = std::min(kMaxNs, std::max(budget_ * 2, kGrowStartNs));
  } else {
    budget_ /= 2;
    if (budget_ < kGrowStartNs) budget_ = 0;
  }
}

}  // namespace kalmora
