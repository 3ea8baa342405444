#pragma once
// The ingestion transport: events go to a PostHog-compatible service through
// our ingestion client (a bounded queue and a delivery thread posting gzipped
// batches to "<endpoint>/batch/"), after the before-send filter removed every
// property that may not leave the machine.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "zel/analytics/sink.hpp"

namespace zel::analytics {

// Whether a property key may leave the machine with an event of this name.
bool is_allowed_property(std::string_view event_name, std::string_view key);

// One event as the ingestion client delivers it.
struct IngestEvent {
  std::string event;
  std::string distinct_id;
  std::string uuid;
  std::string timestamp; // RFC 3339, UTC, milliseconds
  Properties properties;
};

// Removes every property that `is_allowed_property` refuses; keeps the event.
void before_send_filter(IngestEvent& event);

// The JSON body of one batch: {"api_key": ..., "batch": [...]}.
std::string batch_body(std::string_view api_key, const std::vector<IngestEvent>& events);

struct IngestionOptions {
  std::size_t queue_limit = 10000; // events beyond it are dropped
  std::size_t batch_size = 100;
  std::chrono::milliseconds linger{200}; // how long a short batch waits for company
  std::chrono::milliseconds request_timeout{10000};
  int attempts = 3;                               // per batch, on 5xx or transport failure
  std::chrono::milliseconds retry_backoff{200};   // doubled after each failed attempt
  std::chrono::milliseconds shutdown_limit{3000}; // delivering what is left at shutdown
};

// A bounded queue delivered by its own thread. Safe to share between threads;
// the last owner's release stops the thread.
class IngestionClient {
public:
  using BeforeSend = std::function<void(IngestEvent&)>;
  using OnError = std::function<void(std::string_view error)>;
  IngestionClient(std::string endpoint, std::string api_key, BeforeSend before_send, OnError on_error,
                  IngestionOptions options = {});
  ~IngestionClient();
  IngestionClient(const IngestionClient&) = delete;
  IngestionClient& operator=(const IngestionClient&) = delete;

  // Queues without waiting; false when the queue is full or the client shut down.
  bool enqueue(IngestEvent event);
  // Returns once everything queued before the call was delivered or given up,
  // or at once after shutdown.
  void flush();
  // Delivers what it holds within `shutdown_limit`, then stops the thread.
  void shutdown();

private:
  struct State;
  std::shared_ptr<State> state_;
};

struct PostHogTransportConfig {
  std::string project_key;
  std::string endpoint; // base URL of the ingestion service, without a path
  bool validate_project_key = true;
  IngestionOptions ingestion{};
};

// The build's project key and ingestion endpoint.
std::string_view compiled_project_key();
PostHogTransportConfig default_transport_config(std::string project_key);

class PostHogTransport final : public AnalyticsSink {
public:
  static std::expected<std::shared_ptr<PostHogTransport>, AnalyticsError>
  create(PostHogTransportConfig config);
  std::expected<void, AnalyticsError> capture(const AnalyticsEvent& event) override;
  std::expected<void, AnalyticsError> capture_durable(const AnalyticsEvent& event) override {
    return capture(event);
  }
  // Flushes on a thread of its own and waits for it at most 500 ms.
  void flush() override;
  void shutdown() override;

private:
  explicit PostHogTransport(std::shared_ptr<IngestionClient> client) : client_(std::move(client)) {}
  std::shared_ptr<IngestionClient> client_;
  std::mutex admission_;
  bool shut_down_ = false;
};

} // namespace zel::analytics
