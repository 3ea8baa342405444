// Large replies held for the page: one fetch, by the window that made the
// call, within their lifetime.

#include "held_replies.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zel::desktop::shell::HeldReplies;
using namespace std::chrono_literals;

// Ids from a list, so that a repeated one shows.
struct Ids {
  std::vector<std::string> next;
  std::string operator()() {
    auto id = next.front();
    next.erase(next.begin());
    return id;
  }
};

TEST(HeldReplies, GoesOnceToItsOwnWindowOnly) {
  HeldReplies held(Ids{{"a1", "b2"}});
  const auto now = HeldReplies::Clock::now();
  const auto id = held.hold("main", R"({"messages":[]})", now);
  EXPECT_FALSE(held.take(id, "room-1", now)) << "another window's call";
  EXPECT_FALSE(held.take("b2", "main", now)) << "an id never given";
  EXPECT_EQ(held.take(id, "main", now), R"({"messages":[]})");
  EXPECT_FALSE(held.take(id, "main", now)) << "a second fetch";
  EXPECT_EQ(held.size(), 0u);
}

TEST(HeldReplies, AnIdInUseIsNeverGivenTwice) {
  HeldReplies held(Ids{{"a1", "a1", "c3"}});
  const auto now = HeldReplies::Clock::now();
  EXPECT_EQ(held.hold("main", "1", now), "a1");
  EXPECT_EQ(held.hold("main", "2", now), "c3");
  EXPECT_EQ(held.take("a1", "main", now), "1");
  EXPECT_EQ(held.take("c3", "main", now), "2");
}

TEST(HeldReplies, ExpireAndGoWithTheirWindowsPage) {
  HeldReplies held(Ids{{"a1", "b2", "c3", "d4"}});
  const auto now = HeldReplies::Clock::now();
  const auto late = held.hold("main", "late", now);
  const auto in_time = held.hold("main", "in time", now + 30s);
  EXPECT_FALSE(held.take(late, "main", now + HeldReplies::kLifetime)) << "fetched after its lifetime";
  EXPECT_EQ(held.take(in_time, "main", now + HeldReplies::kLifetime), "in time");

  const auto left = held.hold("main", "left behind", now);
  const auto other = held.hold("room-1", "other window", now);
  held.drop_window("main");
  EXPECT_FALSE(held.take(left, "main", now));
  EXPECT_EQ(held.take(other, "room-1", now), "other window");
}

} // namespace
