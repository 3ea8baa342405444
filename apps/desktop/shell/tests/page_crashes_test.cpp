// A page process that dies is reloaded; three deaths within a minute are a
// loop, and the window stops reloading until the user asks.

#include "page_crashes.hpp"

#include <gtest/gtest.h>

namespace {

using zel::desktop::shell::PageCrashes;
using namespace std::chrono_literals;

TEST(PageCrashes, ThreeDeathsWithinAMinuteAreALoop) {
  struct Case {
    std::vector<std::chrono::seconds> at; // the deaths
    PageCrashes::Answer last;
  };
  using enum PageCrashes::Answer;
  const std::vector<Case> cases = {
      {{0s}, Reload},
      {{0s, 10s}, Reload},
      {{0s, 10s, 59s}, GiveUp},
      {{0s, 10s, 60s}, Reload},       // the first is a minute old
      {{0s, 50s, 70s, 100s}, GiveUp}, // 50, 70 and 100 lie within a minute
      {{0s, 61s, 122s, 183s}, Reload},
  };
  for (const auto& c : cases) {
    PageCrashes crashes;
    const PageCrashes::Clock::time_point start{};
    PageCrashes::Answer answer = Reload;
    for (auto at : c.at)
      answer = crashes.died(start + at);
    EXPECT_EQ(answer, c.last) << "deaths: " << c.at.size() << ", last at " << c.at.back().count() << " s";
  }
}

TEST(PageCrashes, AReloadTheUserAsksForStartsTheCountOver) {
  PageCrashes crashes;
  const PageCrashes::Clock::time_point start{};
  crashes.died(start);
  crashes.died(start + 1s);
  ASSERT_EQ(crashes.died(start + 2s), PageCrashes::Answer::GiveUp);
  crashes.start_over();
  EXPECT_EQ(crashes.died(start + 3s), PageCrashes::Answer::Reload);
  EXPECT_EQ(crashes.died(start + 4s), PageCrashes::Answer::Reload);
  EXPECT_EQ(crashes.died(start + 5s), PageCrashes::Answer::GiveUp);
}

} // namespace
