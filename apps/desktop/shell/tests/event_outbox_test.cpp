// Events handed to a page in batches: in order, none lost, one batch with the
// page at a time, batches of a bounded size, each a JSON array.

#include "event_outbox.hpp"
#include "zel/json/tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using zel::desktop::shell::EventOutbox;

// The [name, payload] pairs a batch hands to the page, as the page reads them.
std::vector<std::pair<std::string, std::uint64_t>> events_in(const std::string& batch) {
  zel::json::Value value;
  zel::json::Error error;
  EXPECT_TRUE(zel::json::parse_value(batch, value, error)) << batch.substr(0, 80);
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (const auto& pair : value.items())
    out.emplace_back(pair.items()[0].as_string(), pair.items()[1].find("n")->as_unsigned());
  return out;
}

TEST(EventOutbox, HandsEveryEventOverOnceInOrderOneBatchAtATime) {
  constexpr std::size_t kBatch = 8 * 1024; // small, so that batches are cut
  EventOutbox outbox(kBatch);
  std::mt19937 random(7);
  std::vector<std::pair<std::string, std::uint64_t>> sent, received;
  std::optional<EventOutbox::Batch> with_page;
  const std::string padding(1500, 'x');
  for (std::uint64_t n = 0; n < 1500; ++n) {
    const std::string name = n % 3 ? "daemon-event" : "conn-event";
    outbox.add("\"" + name + "\"", R"({"n":)" + std::to_string(n) + R"(,"pad":")" +
                                       padding.substr(0, random() % padding.size()) + "\"}");
    sent.emplace_back(name, n);
    switch (random() % 16) {
    case 0: // the page runs its batch; the next one goes
      if (with_page) outbox.done(with_page->ticket);
      with_page = outbox.take();
      if (with_page) {
        EXPECT_LE(with_page->events.size(), kBatch);
        for (auto& e : events_in(with_page->events))
          received.push_back(e);
      }
      break;
    case 1: // a batch is with the page: no second one
      if (with_page) {
        EXPECT_FALSE(outbox.take());
      }
      break;
    case 2: // a reply to the page takes what waits first
      if (random() % 2 == 0)
        for (const auto& batch : outbox.take_all())
          for (auto& e : events_in(batch))
            received.push_back(e);
      break;
    default:
      break;
    }
  }
  if (with_page) outbox.done(with_page->ticket);
  while (auto batch = outbox.take()) {
    for (auto& e : events_in(batch->events))
      received.push_back(e);
    outbox.done(batch->ticket);
  }
  EXPECT_EQ(received, sent);
}

TEST(EventOutbox, AnEventLargerThanABatchStillGoesAlone) {
  EventOutbox outbox;
  outbox.add("\"log-line\"", "\"" + std::string(EventOutbox::kBatchBytes, 'a') + "\"");
  outbox.add("\"log-line\"", "\"b\"");
  auto first = outbox.take();
  ASSERT_TRUE(first);
  EXPECT_GT(first->events.size(), EventOutbox::kBatchBytes);
  EXPECT_EQ(outbox.waiting(), 1u);
  outbox.done(first->ticket);
  auto second = outbox.take();
  ASSERT_TRUE(second);
  EXPECT_NE(second->events.find("[\"log-line\",\"b\"]"), std::string::npos);
}

TEST(EventOutbox, ANewPageStartsEmptyAndTheOldPagesBatchDoesNotHoldItUp) {
  EventOutbox outbox;
  outbox.add("\"daemon-event\"", "1");
  auto old_page = outbox.take();
  ASSERT_TRUE(old_page);
  outbox.add("\"daemon-event\"", "2");
  outbox.clear();
  EXPECT_TRUE(outbox.empty());
  outbox.add("\"daemon-event\"", "3");
  auto fresh = outbox.take();
  ASSERT_TRUE(fresh) << "the old page's batch is not waited for";
  outbox.add("\"daemon-event\"", "4");
  outbox.done(old_page->ticket); // the old page's answer comes late
  EXPECT_FALSE(outbox.take()) << "the new page's batch is still out";
  outbox.done(fresh->ticket);
  EXPECT_TRUE(outbox.take());
}

// A page that takes nothing while the daemon's events pile up: past the bound
// they give way to one resync where the first of them stood; the shell's own
// events keep their place, and whatever comes after the gap follows it.
TEST(EventOutbox, PastTheBoundTheDaemonsEventsGiveWayToOneResync) {
  constexpr std::size_t kBound = 50;
  EventOutbox outbox(EventOutbox::kBatchBytes, kBound);
  outbox.add("\"daemon-event\"", R"({"n":0})");
  auto with_page = outbox.take(); // held up: nothing more goes
  ASSERT_TRUE(with_page);
  std::size_t dropped = 0;
  outbox.add("\"conn-event\"", R"({"n":1})");
  for (std::uint64_t n = 2; n < 2 + kBound; ++n)
    dropped += outbox.add("\"daemon-event\"", R"({"n":)" + std::to_string(n) + "}");
  outbox.add("\"log-line\"", R"({"n":100})");
  EXPECT_EQ(dropped, kBound) << "with the shell's event, the last of them passed the bound";
  EXPECT_LE(outbox.waiting(), 3u);
  for (std::uint64_t n = 200; n < 200 + kBound - 5; ++n)
    EXPECT_EQ(outbox.add("\"daemon-event\"", R"({"n":)" + std::to_string(n) + "}"), 0u)
        << "under the bound again: kept";
  outbox.done(with_page->ticket);
  std::string all;
  while (auto batch = outbox.take()) {
    all += batch->events;
    outbox.done(batch->ticket);
  }
  EXPECT_TRUE(all.starts_with(R"([["conn-event",{"n":1}],["resync-event",null],["log-line",{"n":100}],)"))
      << all.substr(0, 100);
  EXPECT_NE(all.find(R"(["daemon-event",{"n":200}])"), std::string::npos);
  EXPECT_NE(all.find(R"(["daemon-event",{"n":244}])"), std::string::npos);
  EXPECT_EQ(all.find(R"({"n":2})"), std::string::npos);
  EXPECT_EQ(outbox.waiting_bytes(), 0u);
}

// Large events reach the byte bound long before the count; a second gap
// folds into the first.
TEST(EventOutbox, TheBytesWaitingAreBoundedTooAndGapsFoldTogether) {
  EventOutbox outbox(EventOutbox::kBatchBytes, 1'000'000, 64 * 1024);
  outbox.add("\"daemon-event\"", "0");
  auto with_page = outbox.take();
  ASSERT_TRUE(with_page);
  const std::string big = "\"" + std::string(10 * 1024, 'x') + "\"";
  std::size_t gaps = 0;
  for (int i = 0; i < 40; ++i) {
    gaps += outbox.add("\"daemon-event\"", big) > 0;
    EXPECT_LE(outbox.waiting_bytes(), 64u * 1024);
  }
  EXPECT_GE(gaps, 2u);
  outbox.done(with_page->ticket);
  auto batch = outbox.take();
  ASSERT_TRUE(batch);
  EXPECT_TRUE(batch->events.starts_with(R"([["resync-event",null],["daemon-event","x)"))
      << batch->events.substr(0, 80);
  EXPECT_EQ(batch->events.find("resync-event", 10), std::string::npos) << "one gap, not one per overflow";
}

// Whatever the events are, the count and the bytes waiting stay within the
// bound, with the page taking nothing: the shell's own events (log lines,
// status) included, in any mix with the daemon's. Order holds for what is kept.
TEST(EventOutbox, EverythingWaitingIsBoundedWhateverItIs) {
  constexpr std::size_t kBound = 40;
  constexpr std::size_t kBytes = 4096;
  struct Mix {
    const char* name;
    unsigned daemon_every; // one daemon event in so many (0: none)
  };
  for (const Mix mix : {Mix{"log lines only", 0}, Mix{"one in two", 2}, Mix{"one in seven", 7}}) {
    SCOPED_TRACE(mix.name);
    EventOutbox outbox(EventOutbox::kBatchBytes, kBound, kBytes);
    outbox.add("\"daemon-event\"", R"({"n":0})");
    auto with_page = outbox.take();
    ASSERT_TRUE(with_page);
    std::mt19937 random(11);
    for (std::uint64_t n = 1; n < 5000; ++n) {
      const bool daemon = mix.daemon_every != 0 && n % mix.daemon_every == 0;
      const std::string pad(random() % 300, 'p');
      outbox.add(daemon ? "\"daemon-event\"" : "\"log-line\"",
                 R"({"n":)" + std::to_string(n) + R"(,"pad":")" + pad + "\"}");
      ASSERT_LE(outbox.waiting(), kBound) << n;
      ASSERT_LE(outbox.waiting_bytes(), kBytes) << n;
    }
    EXPECT_GT(outbox.dropped_own(), 0u);
    outbox.done(with_page->ticket);
    std::string all;
    std::size_t taken_bytes = 0;
    while (auto batch = outbox.take()) {
      all += batch->events;
      taken_bytes += batch->events.size();
      outbox.done(batch->ticket);
    }
    EXPECT_EQ(outbox.waiting(), 0u);
    EXPECT_EQ(outbox.waiting_bytes(), 0u);
    // What is kept is the newest of the shell's own events, in order, ending with the last one.
    EXPECT_NE(all.find(R"({"n":4999,)"), std::string::npos)
        << all.substr(all.size() > 200 ? all.size() - 200 : 0);
    std::uint64_t last = 0;
    for (std::size_t at = all.find(R"({"n":)"); at != std::string::npos; at = all.find(R"({"n":)", at + 1)) {
      const std::uint64_t n = std::stoull(all.substr(at + 5));
      EXPECT_GT(n, last);
      last = n;
    }
  }
}

// Past the bound each event costs the same whatever the bound: adding a
// flood to a full outbox of 20,000 takes about as long as to one of 200
// (a rebuild of what waits per event would make it a hundred times longer).
TEST(EventOutbox, PastTheBoundEachEventCostsTheSameWhateverTheBound) {
  constexpr std::size_t kEvents = 60'000;
  const auto flood = [](std::size_t bound) {
    EventOutbox outbox(EventOutbox::kBatchBytes, bound, 1ull << 40);
    outbox.add("\"daemon-event\"", "0");
    auto with_page = outbox.take();
    for (std::size_t n = 0; n < bound; ++n)
      outbox.add("\"log-line\"", "1");
    auto best = std::chrono::steady_clock::duration::max();
    for (int round = 0; round < 3; ++round) {
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t n = 0; n < kEvents; ++n)
        outbox.add(n % 2 ? "\"daemon-event\"" : "\"log-line\"", "2");
      best = std::min(best, std::chrono::steady_clock::now() - start);
      EXPECT_LE(outbox.waiting(), bound);
    }
    return std::chrono::duration<double>(best).count();
  };
  const double small = flood(200);
  const double large = flood(20'000);
  EXPECT_LT(large, 4 * small + 0.01) << "bound 200: " << small << " s, bound 20000: " << large << " s";
}

} // namespace
