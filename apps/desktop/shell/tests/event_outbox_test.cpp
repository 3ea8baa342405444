// Events handed to a page in batches: in order, none lost, one batch with the
// page at a time, batches of a bounded size, each a JSON array.

#include "event_outbox.hpp"
#include "zel/json/tree.hpp"

#include <gtest/gtest.h>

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

} // namespace
