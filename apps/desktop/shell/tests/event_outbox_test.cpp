// Events handed to a page in batches: in order, none lost, one batch with the
// page at a time, batches of a bounded size, each a JSON array.

#include "event_outbox.hpp"
#include "zel/json/tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using zel::desktop::shell::cut_class;
using zel::desktop::shell::CutClass;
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

// A flood at the daemon's full rate while the page is busy for 3.5 s (some
// 16,000 events): what an agent asks of the user, a mention of them, the
// inbox's snapshot, a marker that has a screen read again and a room's new
// board, none of which a read after the resync brings back, reach the page
// where they stood; the room's messages around them give way to one resync,
// before the first of them.
TEST(EventOutbox, ACutKeepsWhatNoReadBringsBackInItsPlace) {
  EventOutbox outbox;
  outbox.add("\"daemon-event\"", R"({"peer":"work/zeld","kind":{"kind":"peer_state","state":"connected"}})");
  auto with_page = outbox.take(); // the page is busy: nothing more goes
  ASSERT_TRUE(with_page);
  const auto message = [](int n, const std::string& content) {
    return R"({"peer":"human/work","kind":{"kind":"room_message","chat_id":"c-flood","message":{"id":"m-)" +
           std::to_string(n) + R"(","chat_id":"c-flood","content":")" + content +
           R"(","message_type":"text","sender_id":"u-grace"}}})";
  };
  const std::vector<std::pair<int, std::string>> asks = {
      {2000, message(2000, "@[[u-ada]] can you look?")},
      {4000,
       R"({"peer":"work/zeld","kind":{"kind":"agent_questions_asked","session":"default","room":"c-flood",)"
       R"("task_id":"t-1","questions":[{"id":"q-1","prompt":"Which branch?","options":[],)"
       R"("multi_select":false}],"asked_at":1797584400}})"},
      {6000,
       R"({"peer":"work/zeld","kind":{"kind":"runtime_permission_requested","record":{"request":{"id":"p-1"},)"
       R"("status":"pending"}}})"},
      {8000, R"({"peer":"human/work","kind":{"kind":"stats_changed","profile":"work"}})"},
      {12000,
       R"({"peer":"work/zeld","kind":{"kind":"room_board","chat_id":"c-flood","board":{"chat_id":"c-flood",)"
       R"("tasks":[],"next_seq":4}}})"},
      {15000, R"({"peer":"human/work","kind":{"kind":"inbox_snapshot","profile":"work","snapshot":{}}})"},
  };
  std::size_t dropped = 0, next_ask = 0;
  for (int n = 1; n <= 16'000; ++n) {
    if (next_ask < asks.size() && asks[next_ask].first == n)
      dropped += outbox.add("\"daemon-event\"", asks[next_ask++].second);
    else
      dropped += outbox.add("\"daemon-event\"", message(n, "build step finished"));
    ASSERT_LE(outbox.waiting(), EventOutbox::kMaxWaiting);
  }
  EXPECT_EQ(dropped, EventOutbox::kMaxWaiting + 1 - 4) << "at the bound, all that waited but the four kept";
  outbox.done(with_page->ticket);
  std::string all;
  while (auto batch = outbox.take()) {
    all += batch->events;
    outbox.done(batch->ticket);
  }
  const std::string_view resync = R"(["resync-event",null])";
  const auto gap = all.find(resync);
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(all.find(resync, gap + 1), std::string::npos) << "one gap";
  EXPECT_EQ(all.find(R"("id":"m-1",)"), std::string::npos) << "the first message went";
  std::size_t at = gap;
  for (const auto& [n, payload] : asks) {
    const auto found = all.find(payload);
    ASSERT_NE(found, std::string::npos) << n;
    EXPECT_GT(found, at) << n << ": after the gap and the asks before it";
    at = found;
  }
  EXPECT_NE(all.find(R"("id":"m-16000",)"), std::string::npos) << "the newest are there";
}

// What a cut keeps has its own bound, half of either: past it the oldest of it
// go too, and the gap stands before the first that went.
TEST(EventOutbox, WhatACutKeepsHasItsOwnBoundAndTheNewestWin) {
  constexpr std::size_t kBound = 40;
  EventOutbox outbox(EventOutbox::kBatchBytes, kBound, 1 << 20);
  outbox.add("\"log-line\"", R"("held")");
  auto with_page = outbox.take();
  ASSERT_TRUE(with_page);
  for (int n = 0; n < 100; ++n) {
    outbox.add("\"daemon-event\"", R"({"peer":"work/zeld","kind":{"kind":"agent_questions_resolved"},"n":)" +
                                       std::to_string(n) + "}");
    if (n % 3 == 0)
      outbox.add("\"daemon-event\"",
                 R"({"peer":"work/zeld","kind":{"kind":"peer_activity","last_activity_at":1}})");
    ASSERT_LE(outbox.waiting(), kBound) << n;
  }
  outbox.done(with_page->ticket);
  std::string all;
  while (auto batch = outbox.take()) {
    all += batch->events;
    outbox.done(batch->ticket);
  }
  EXPECT_TRUE(all.starts_with(R"([["resync-event",null],)")) << all.substr(0, 80);
  std::vector<int> kept;
  for (auto at = all.find(R"("n":)"); at != std::string::npos; at = all.find(R"("n":)", at + 1))
    kept.push_back(std::stoi(all.substr(at + 4)));
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), 99);
  EXPECT_EQ(kept.back() - kept.front() + 1, static_cast<int>(kept.size()))
      << "the newest, none between left out";
  EXPECT_GE(kept.size(), kBound / 2);
  EXPECT_LE(kept.size(), kBound);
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
    bool asks = false;     // they are what a cut keeps
  };
  for (const Mix mix : {Mix{"log lines only", 0}, Mix{"one in two", 2}, Mix{"one in seven", 7},
                        Mix{"asks, one in two", 2, true}, Mix{"asks only", 1, true}}) {
    SCOPED_TRACE(mix.name);
    EventOutbox outbox(EventOutbox::kBatchBytes, kBound, kBytes);
    outbox.add("\"daemon-event\"", R"({"n":0})");
    auto with_page = outbox.take();
    ASSERT_TRUE(with_page);
    std::mt19937 random(11);
    for (std::uint64_t n = 1; n < 5000; ++n) {
      const bool daemon = mix.daemon_every != 0 && n % mix.daemon_every == 0;
      const std::string pad(random() % 300, 'p');
      const std::string ask = mix.asks && daemon ? R"("peer":"p","kind":{"kind":"inbox_snapshot"},)" : "";
      outbox.add(daemon ? "\"daemon-event\"" : "\"log-line\"",
                 R"({"n":)" + std::to_string(n) + "," + ask + R"("pad":")" + pad + "\"}");
      ASSERT_LE(outbox.waiting(), kBound) << n;
      ASSERT_LE(outbox.waiting_bytes(), kBytes) << n;
    }
    if (mix.daemon_every != 1) {
      EXPECT_GT(outbox.dropped_own(), 0u);
    }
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

// The plain outbox the fast one must match: a list rebuilt at every gap, the
// shell's own oldest erased one by one.
class PlainOutbox {
public:
  PlainOutbox(std::size_t batch_bytes, std::size_t max_waiting, std::size_t max_waiting_bytes)
      : batch_bytes_(batch_bytes), max_(max_waiting), max_bytes_(max_waiting_bytes) {}

  std::size_t add(const std::string& name, const std::string& payload) {
    for (auto& e : waiting_)
      e.newest = false;
    waiting_.push_back({"[" + name + "," + payload + "]", cut_class(name, payload), true});
    if (!over()) return 0;
    // The oldest of what no read brings back, while past half the bounds (the newest stays).
    std::vector<std::size_t> kept;
    std::size_t kept_bytes = 0;
    for (std::size_t i = 0; i < waiting_.size(); ++i)
      if (waiting_[i].cut == CutClass::only_live) {
        kept.push_back(i);
        kept_bytes += waiting_[i].json.size();
      }
    std::size_t trim = 0;
    while (kept.size() - trim > 1 && (kept.size() - trim > max_ / 2 || kept_bytes > max_bytes_ / 2))
      kept_bytes -= waiting_[kept[trim++]].json.size();
    const auto again = static_cast<std::size_t>(
        std::ranges::count_if(waiting_, [](const auto& e) { return e.cut == CutClass::read_again; }));
    std::size_t dropped = 0;
    if (again >= 2 || trim > 0) {
      dropped = again + trim;
      std::vector<Entry> rest;
      bool gap = false;
      for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const bool goes = waiting_[i].cut == CutClass::read_again ||
                          std::find(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(trim), i) !=
                              kept.begin() + static_cast<std::ptrdiff_t>(trim);
        if (!goes)
          rest.push_back(waiting_[i]);
        else if (!std::exchange(gap, true))
          rest.push_back({R"(["resync-event",null])", CutClass::read_again, false});
      }
      waiting_ = std::move(rest);
    }
    // The event just added stays (unless a gap stands for it).
    for (std::size_t i = 0; over() && i < waiting_.size();) {
      if (waiting_[i].cut != CutClass::shell_own || waiting_[i].newest) {
        ++i;
        continue;
      }
      waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
      ++dropped_own_;
    }
    return dropped;
  }
  std::optional<std::string> take() {
    if (waiting_.empty() || with_page_) return std::nullopt;
    with_page_ = true;
    return next_batch();
  }
  std::vector<std::string> take_all() {
    std::vector<std::string> out;
    while (!waiting_.empty())
      out.push_back(next_batch());
    return out;
  }
  void done() { with_page_ = false; }
  void clear() {
    waiting_.clear();
    with_page_ = false;
    dropped_own_ = 0;
  }
  std::size_t waiting() const { return waiting_.size(); }
  std::size_t bytes() const {
    std::size_t n = 0;
    for (const auto& e : waiting_)
      n += e.json.size();
    return n;
  }
  std::size_t dropped_own() const { return dropped_own_; }
  std::size_t kept() const {
    return static_cast<std::size_t>(
        std::ranges::count_if(waiting_, [](const auto& e) { return e.cut == CutClass::only_live; }));
  }

private:
  struct Entry {
    std::string json;
    CutClass cut;
    bool newest = false;
  };
  bool over() const { return waiting_.size() > max_ || bytes() > max_bytes_; }
  std::string next_batch() {
    std::string batch = "[";
    while (!waiting_.empty()) {
      const auto& json = waiting_.front().json;
      if (batch.size() > 1 && batch.size() + json.size() + 2 > batch_bytes_) break;
      if (batch.size() > 1) batch += ',';
      batch += json;
      waiting_.erase(waiting_.begin());
    }
    return batch + "]";
  }

  std::size_t batch_bytes_, max_, max_bytes_;
  std::vector<Entry> waiting_;
  bool with_page_ = false;
  std::size_t dropped_own_ = 0;
};

// Random histories of every input the shell gives the outbox, against the
// plain one: the same batches, the same drops, the same counts, step by step.
TEST(EventOutbox, MatchesThePlainOutboxOverRandomHistories) {
  const char* names[] = {"\"daemon-event\"", "\"resync-event\"", "\"log-line\"", "\"conn-event\""};
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const std::size_t batch = 64 + random() % 2048, bound = 1 + random() % 60, bytes = 40 + random() % 3000;
    EventOutbox fast(batch, bound, bytes);
    PlainOutbox plain(batch, bound, bytes);
    std::optional<std::uint64_t> ticket;
    for (std::uint64_t step = 0; step < 3000; ++step) {
      const auto roll = random() % 100;
      if (roll < 80) {
        const std::string name = names[random() % (roll < 40 ? 2 : 4)];
        // One in four of the daemon's is what a cut keeps.
        const std::string ask =
            random() % 4 == 0 ? R"("peer":"p","kind":{"kind":"agent_questions_asked"},)" : "";
        const std::string payload = R"({"n":)" + std::to_string(step) + "," + ask + R"("p":")" +
                                    std::string(random() % 120, 'x') + "\"}";
        ASSERT_EQ(fast.add(name, payload), plain.add(name, payload)) << step;
      } else if (roll < 90) {
        if (ticket) {
          fast.done(*ticket);
          plain.done();
          ticket.reset();
        }
        auto a = fast.take();
        auto b = plain.take();
        ASSERT_EQ(a.has_value(), b.has_value()) << step;
        if (a) {
          ASSERT_EQ(a->events, *b) << step;
          ticket = a->ticket;
        }
      } else if (roll < 97) {
        ASSERT_EQ(fast.take_all(), plain.take_all()) << step;
      } else {
        fast.clear();
        plain.clear();
        ticket.reset();
      }
      ASSERT_EQ(fast.waiting(), plain.waiting()) << step;
      ASSERT_EQ(fast.waiting_bytes(), plain.bytes()) << step;
      ASSERT_EQ(fast.dropped_own(), plain.dropped_own()) << step;
      ASSERT_EQ(fast.kept(), plain.kept()) << step;
    }
  }
}

} // namespace
