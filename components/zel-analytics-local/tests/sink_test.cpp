// The writer thread behind the local sink: durable and plain captures, the
// bounded queue, flush, drain and shutdown.
#include <cmath>

#include "support.hpp"
#include "zel/analytics_local/bootstrap.hpp"
#include "zel/analytics_local/sink.hpp"

namespace zel::analytics_local::testing {
namespace {

using analytics::AnalyticsEvent;

AnalyticsEvent make_event(std::int64_t ms = 1'700'000'000'000) {
  AnalyticsEvent e;
  e.name = "app_started";
  e.event_id = platform::Uuid::time_ordered_v7(ms);
  e.occurred_at_ms = ms;
  e.installation_id = platform::Uuid::random_v4();
  e.properties["launch_mode"] = json::Value::string("normal");
  return e;
}

class Sink : public StoreDir {
protected:
  std::uint64_t stored_events() {
    auto store = open_store_with_recovery(dir_).value();
    return store.status().value().event_count;
  }
  LocalStoreStatus status() { return open_store_with_recovery(dir_).value().status().value(); }
};

TEST_F(Sink, DurableCaptureIsStoredBeforeItReturnsAndDuplicatesSucceed) {
  auto sink = start_local_analytics_store(dir_).value();
  const auto event = make_event();
  ASSERT_TRUE(sink->capture_durable(event));
  EXPECT_EQ(stored_events(), 1u); // a second connection sees the committed row
  ASSERT_TRUE(sink->capture_durable(event));
  ASSERT_TRUE(sink->capture(make_event(1'700'000'000'001)));
  sink->shutdown();
  sink->shutdown();
  EXPECT_EQ(stored_events(), 2u);
  auto refused = sink->capture(make_event());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(),
            "analytics sink rejected the event: encrypted local analytics writer is shut down");
  EXPECT_EQ(sink->pending().dropped.load() + sink->pending().write_errors.load(), 0u);
}

TEST_F(Sink, RepairIsBusyWhileTheWriterRunsAndNoStoreDescriptorLeaksAfterShutdown) {
  auto sink = start_local_analytics_store(dir_).value();
  EXPECT_TRUE(repair_local_store(dir_, "settings repair", true).error().is<RecoveryBusy>());
  sink->shutdown();
  EXPECT_TRUE(lock_store_exclusive(dir_)); // the writer's shared lock went with it
}

// While the writer holds a long durable wait hostage (its store's connection
// locked by the test), the queue fills: the 257th message is refused and counted.
TEST_F(Sink, FullQueueRefusesAndCountsThenShutdownDrainsEverything) {
  auto sink = start_local_analytics_store(dir_).value();
  // Block the writer inside its first append: another connection holds the write lock.
  auto blocker = open_store_with_recovery(dir_).value();
  ASSERT_TRUE(blocker.with_connection([](sqlcipher::Connection& c) { return c.exec("BEGIN IMMEDIATE;"); }));
  ASSERT_TRUE(sink->capture(make_event(1)));
  std::this_thread::sleep_for(
      std::chrono::milliseconds(200)); // the writer has taken it and waits on the lock
  // 256 more fit (257 if the writer had not yet taken the first on a slow machine); the next is refused.
  int accepted = 1;
  std::expected<void, analytics::AnalyticsError> full;
  while ((full = sink->capture(make_event(100 + accepted))) && accepted < 300)
    ++accepted;
  ASSERT_FALSE(full);
  EXPECT_TRUE(accepted == 257 || accepted == 256) << accepted;
  EXPECT_EQ(full.error().text(),
            "analytics sink rejected the event: encrypted local analytics queue is full");
  EXPECT_EQ(sink->pending().dropped.load(), 1u);
  auto durable = sink->capture_durable(make_event(10));
  EXPECT_FALSE(durable);
  EXPECT_EQ(sink->pending().dropped.load(), 2u);
  ASSERT_TRUE(blocker.with_connection([](sqlcipher::Connection& c) { return c.exec("COMMIT;"); }));
  sink->shutdown(); // Shutdown does not fit the queue: the stop flag alone ends the writer after a drain
  EXPECT_EQ(sink->pending().dropped.load(), 0u);
  const auto s = blocker.status().value();
  EXPECT_EQ(s.event_count, static_cast<std::uint64_t>(accepted));
  EXPECT_EQ(s.dropped_events, 2u);
}

TEST_F(Sink, DurableCaptureTimesOutWhileTheWriterIsStuckAndTheEventLandsLater) {
  auto sink = start_local_analytics_store(dir_).value();
  auto blocker = open_store_with_recovery(dir_).value();
  ASSERT_TRUE(blocker.with_connection([](sqlcipher::Connection& c) { return c.exec("BEGIN IMMEDIATE;"); }));
  const auto start = std::chrono::steady_clock::now();
  auto late = sink->capture_durable(make_event());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().text(), "analytics sink rejected the event: encrypted local analytics durable "
                                 "acceptance failed: timed out waiting "
                                 "on channel");
  const auto flush_start = std::chrono::steady_clock::now();
  sink->flush();
  EXPECT_LT(std::chrono::steady_clock::now() - flush_start, std::chrono::milliseconds(900));
  ASSERT_TRUE(blocker.with_connection([](sqlcipher::Connection& c) { return c.exec("COMMIT;"); }));
  sink->shutdown();
  EXPECT_EQ(blocker.status().value().event_count, 1u);
}

TEST_F(Sink, FailedWriteReachesTheDurableCallerAndIsCountedRightAway) {
  auto sink = start_local_analytics_store(dir_).value();
  auto bad = make_event();
  bad.properties["nan"] = json::Value::floating(std::nan("")); // writes as null: still stored
  ASSERT_TRUE(sink->capture_durable(bad));
  // Make the writer's next insert fail: a trigger on another connection refuses it.
  auto other = open_store_with_recovery(dir_).value();
  ASSERT_TRUE(other.with_connection([](sqlcipher::Connection& c) {
    return c.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON analytics_events BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }));
  auto failed = sink->capture_durable(make_event(5));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(),
            "analytics sink rejected the event: local analytics database failed: refused");
  sink->flush();
  EXPECT_EQ(other.status().value().write_errors, 1u);
  sink->shutdown();
  const auto lines = log();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "debug local analytics write failed error=local analytics database failed: refused");
}

} // namespace
} // namespace zel::analytics_local::testing
