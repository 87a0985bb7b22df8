#include <gtest/gtest.h>

#include "core/net/ReplySpin.h"

using namespace kalmora;

namespace {

constexpr qint64 kUs = 1000;

qint64 after(ReplySpin spin, std::initializer_list<qint64> waitsUs) {
  for (const qint64 w : waitsUs) spin.record(w * kUs);
  return spin.budgetNs();
}

}  // namespace

TEST(ReplySpin, BudgetFollowsHowSoonRepliesCome) {
  const ReplySpin on(true);
  EXPECT_EQ(on.budgetNs(), ReplySpin::kMaxNs);
  // Replies caught by the poll keep the budget.
  EXPECT_EQ(after(on, {5, 20, 49}), ReplySpin::kMaxNs);
  // A distant server: halved with every long wait, then no polling at all, and it stays so.
  EXPECT_EQ(after(on, {5000}), 25 * kUs);
  EXPECT_EQ(after(on, {5000, 5000, 5000}), 0);
  EXPECT_EQ(after(on, {5000, 5000, 5000, 4000, 90000}), 0);
  // A near server again (its reply within the wake-up's reach): polling comes back and grows.
  EXPECT_EQ(after(on, {5000, 5000, 5000, 120}), ReplySpin::kGrowStartNs);
  EXPECT_EQ(after(on, {5000, 5000, 5000, 120, 150, 150, 150}), ReplySpin::kMaxNs);
  // A server quick for commands and slow at the end of the data keeps most of it.
  EXPECT_GE(after(on, {30, 30, 30, 2000, 30, 30, 30, 2000, 30, 30, 30, 2000}), 25 * kUs);
}

TEST(ReplySpin, OffOnASingleProcessor) {
  const ReplySpin off(false);
  EXPECT_EQ(off.budgetNs(), 0);
  EXPECT_EQ(after(off, {5, 120, 120, 120}), 0);
}
