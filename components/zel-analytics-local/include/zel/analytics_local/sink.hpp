#pragma once
// The local destination of analytics events: a bounded queue (256 messages) in
// front of the writer thread `zel-local-analytics`, which owns the open store.
// Captures never wait for the database; a durable capture waits up to 1 s for
// its own write, a flush up to 500 ms for the counters.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "zel/analytics/sink.hpp"
#include "zel/analytics_local/error.hpp"
#include "zel/analytics_local/store.hpp"

namespace zel::analytics_local {

inline constexpr std::size_t writer_queue_capacity = 256;

class WriterQueue; // the channel between the sink and the writer

class LocalAnalyticsSink final : public analytics::AnalyticsSink {
public:
  LocalAnalyticsSink(std::shared_ptr<WriterQueue> queue, std::shared_ptr<PendingCounters> pending,
                     std::shared_ptr<std::atomic<bool>> stop, std::thread worker);
  ~LocalAnalyticsSink() override;

  std::expected<void, analytics::AnalyticsError> capture(const analytics::AnalyticsEvent& event) override;
  std::expected<void, analytics::AnalyticsError>
  capture_durable(const analytics::AnalyticsEvent& event) override;
  void flush() override;
  void shutdown() override;

  // Counts not yet persisted (for tests and the status of a running writer).
  const PendingCounters& pending() const { return *pending_; }

private:
  std::shared_ptr<WriterQueue> queue_;
  std::shared_ptr<PendingCounters> pending_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::mutex admission_;
  bool shut_down_ = false;
  std::mutex worker_mutex_;
  std::optional<std::thread> worker_;
};

// Opens the store (quarantining an unreadable one) and starts its writer thread.
Result<std::shared_ptr<LocalAnalyticsSink>>
start_local_analytics_store(const std::filesystem::path& config_dir);

// The row values of an event as the store keeps them.
StoredEvent stored_event(const analytics::AnalyticsEvent& event);

} // namespace zel::analytics_local
