// A page waits for the core's hand-over from when it first listens: the
// daemon's events meanwhile are in it, and only the hand-over it asked for
// ends the wait.

#include "hand_over_wait.hpp"

#include <gtest/gtest.h>

namespace {

using zel::desktop::shell::HandOverWait;

TEST(HandOverWait, OnlyTheHandOverThePageAwaitsEndsItsWait) {
  HandOverWait wait;
  EXPECT_TRUE(wait.takes_live()); // a page that never listened to the daemon asks for nothing
  EXPECT_FALSE(wait.arrived(0));
  const auto first = wait.ask();
  EXPECT_FALSE(wait.takes_live());
  // The page loads again before its hand-over came: the old one is not the new page's.
  wait.forget();
  const auto second = wait.ask();
  EXPECT_FALSE(wait.arrived(first));
  EXPECT_FALSE(wait.takes_live());
  EXPECT_TRUE(wait.arrived(second));
  EXPECT_TRUE(wait.takes_live());
  // Taken once: a repeat changes nothing.
  EXPECT_FALSE(wait.arrived(second));
  // Asked again (its listeners all went and came back): a later ticket, the old one refused.
  const auto third = wait.ask();
  EXPECT_GT(third, second);
  EXPECT_FALSE(wait.arrived(second));
  EXPECT_TRUE(wait.arrived(third));
}

} // namespace
