#include "zel/analytics_local/sink.hpp"

#include <pthread.h>

#include <chrono>
#include <deque>
#include <system_error>
#include <variant>

#include "zel/analytics_local/bootstrap.hpp"
#include "zel/json/codec.hpp"

namespace zel::analytics_local {

namespace fs = std::filesystem;
using analytics::AnalyticsError;
using analytics::AnalyticsEvent;
using Reply = std::expected<void, AnalyticsError>;

namespace {

// A one-shot answer: the writer sets it at most once; a request whose message
// is discarded unanswered reads as closed.
class ReplySlot {
public:
  void send(Reply value) {
    std::lock_guard lock(mutex_);
    if (!value_ && !closed_) value_ = std::move(value);
    cv_.notify_all();
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    cv_.notify_all();
  }
  // The reply; nothing with `closed` set when the sender went away unanswered.
  std::optional<Reply> wait_for(std::chrono::milliseconds limit, bool& closed) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, limit, [&] { return value_.has_value() || closed_; });
    closed = !value_ && closed_;
    return value_;
  }

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<Reply> value_;
  bool closed_ = false;
};

// The sending end carried by a message; dropping it unanswered closes the slot.
class ReplySender {
public:
  explicit ReplySender(std::shared_ptr<ReplySlot> slot) : slot_(std::move(slot)) {}
  ReplySender(ReplySender&&) noexcept = default;
  ReplySender& operator=(ReplySender&&) noexcept = default;
  ~ReplySender() {
    if (slot_) slot_->close();
  }
  void send(Reply value) {
    if (slot_) std::exchange(slot_, nullptr)->send(std::move(value));
  }

private:
  std::shared_ptr<ReplySlot> slot_;
};

struct CaptureMessage {
  AnalyticsEvent event;
  std::optional<ReplySender> reply;
};
struct FlushMessage {
  ReplySender reply;
};
struct ShutdownMessage {};
using WriterMessage = std::variant<CaptureMessage, FlushMessage, ShutdownMessage>;

enum class SendResult { Sent, Full, Closed };

} // namespace

class WriterQueue {
public:
  SendResult try_send(WriterMessage&& message) {
    std::lock_guard lock(mutex_);
    if (receiver_gone_) return SendResult::Closed;
    if (messages_.size() >= writer_queue_capacity) return SendResult::Full;
    messages_.push_back(std::move(message));
    cv_.notify_one();
    return SendResult::Sent;
  }
  // Waits for the next message; nothing once the senders are gone and it is empty.
  std::optional<WriterMessage> receive() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return !messages_.empty() || senders_gone_; });
    return take_locked();
  }
  std::optional<WriterMessage> try_receive() {
    std::lock_guard lock(mutex_);
    return take_locked();
  }
  void close_receiver() {
    std::deque<WriterMessage> left;
    {
      std::lock_guard lock(mutex_);
      receiver_gone_ = true;
      left.swap(messages_);
    }
  }
  void close_senders() {
    std::lock_guard lock(mutex_);
    senders_gone_ = true;
    cv_.notify_all();
  }

private:
  std::optional<WriterMessage> take_locked() {
    if (messages_.empty()) return std::nullopt;
    WriterMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<WriterMessage> messages_;
  bool receiver_gone_ = false;
  bool senders_gone_ = false;
};

namespace {

constexpr std::string_view queue_full = "encrypted local analytics queue is full";
constexpr std::string_view writer_unavailable = "encrypted local analytics writer is unavailable";

void write_queued_event(LocalAnalyticsStore& store, PendingCounters& pending, const AnalyticsEvent& event,
                        std::optional<ReplySender>& reply, std::string_view context) {
  Reply value;
  if (auto appended = store.append(stored_event(event)); !appended) {
    std::string text = appended.error().text();
    pending.write_errors.fetch_add(1);
    log_line({false, context, {{"error", text}}});
    value = std::unexpected(AnalyticsError::sink_rejected(std::move(text)));
  }
  if (reply) reply->send(std::move(value));
}

void run_local_analytics_writer(std::shared_ptr<LocalAnalyticsStore> store,
                                std::shared_ptr<WriterQueue> queue, std::shared_ptr<PendingCounters> pending,
                                std::shared_ptr<std::atomic<bool>> stop) {
  const auto finish = [&] {
    store->add_counters(*pending);
    store->checkpoint();
    queue->close_receiver();
  };
  for (;;) {
    auto message = queue->receive();
    if (!message) return finish();
    if (auto* capture = std::get_if<CaptureMessage>(&*message)) {
      write_queued_event(*store, *pending, capture->event, capture->reply, "local analytics write failed");
      store->add_counters(*pending);
    } else if (auto* flush = std::get_if<FlushMessage>(&*message)) {
      store->add_counters(*pending);
      flush->reply.send({});
    } else {
      return finish();
    }
    if (stop->load()) break;
  }
  // Drain what is queued, then stop.
  while (auto message = queue->try_receive()) {
    if (auto* capture = std::get_if<CaptureMessage>(&*message)) {
      write_queued_event(*store, *pending, capture->event, capture->reply,
                         "local analytics drain write failed");
    } else if (auto* flush = std::get_if<FlushMessage>(&*message)) {
      flush->reply.send({});
    }
  }
  finish();
}

AnalyticsError rejected(std::string_view text) {
  return AnalyticsError::sink_rejected(std::string(text));
}

} // namespace

StoredEvent stored_event(const AnalyticsEvent& event) {
  StoredEvent stored;
  stored.event_id = event.event_id.text();
  stored.occurred_at_ms = event.occurred_at_ms;
  stored.installation_id = event.installation_id.text();
  stored.name = event.name;
  stored.surface = std::string(analytics::property_value(event.surface));
  stored.emitter = std::string(analytics::property_value(event.emitter));
  stored.contract_version = event.contract_version;
  stored.properties_json = json::to_compact_text(event.properties);
  return stored;
}

LocalAnalyticsSink::LocalAnalyticsSink(std::shared_ptr<WriterQueue> queue,
                                       std::shared_ptr<PendingCounters> pending,
                                       std::shared_ptr<std::atomic<bool>> stop, std::thread worker)
    : queue_(std::move(queue)), pending_(std::move(pending)), stop_(std::move(stop)),
      worker_(std::move(worker)) {}

LocalAnalyticsSink::~LocalAnalyticsSink() {
  shutdown();
  queue_->close_senders();
  std::lock_guard lock(worker_mutex_);
  if (worker_ && worker_->joinable()) worker_->detach();
}

std::expected<void, AnalyticsError> LocalAnalyticsSink::capture(const AnalyticsEvent& event) {
  std::lock_guard lock(admission_);
  if (shut_down_) return std::unexpected(rejected("encrypted local analytics writer is shut down"));
  switch (queue_->try_send(CaptureMessage{event, std::nullopt})) {
  case SendResult::Sent:
    return {};
  case SendResult::Full:
    pending_->dropped.fetch_add(1);
    return std::unexpected(rejected(queue_full));
  case SendResult::Closed:
    pending_->write_errors.fetch_add(1);
    return std::unexpected(rejected(writer_unavailable));
  }
  return {};
}

std::expected<void, AnalyticsError> LocalAnalyticsSink::capture_durable(const AnalyticsEvent& event) {
  auto slot = std::make_shared<ReplySlot>();
  {
    std::lock_guard lock(admission_);
    if (shut_down_) return std::unexpected(rejected("encrypted local analytics writer is shut down"));
    switch (queue_->try_send(CaptureMessage{event, ReplySender(slot)})) {
    case SendResult::Sent:
      break;
    case SendResult::Full:
      pending_->dropped.fetch_add(1);
      return std::unexpected(rejected(queue_full));
    case SendResult::Closed:
      pending_->write_errors.fetch_add(1);
      return std::unexpected(rejected(writer_unavailable));
    }
  }
  bool closed = false;
  auto reply = slot->wait_for(std::chrono::seconds(1), closed);
  if (reply) return *reply;
  return std::unexpected(
      rejected(std::string("encrypted local analytics durable acceptance failed: ") +
               (closed ? "channel is empty and sending half is closed" : "timed out waiting on channel")));
}

void LocalAnalyticsSink::flush() {
  auto slot = std::make_shared<ReplySlot>();
  {
    std::lock_guard lock(admission_);
    if (shut_down_) return;
    if (queue_->try_send(FlushMessage{ReplySender(slot)}) != SendResult::Sent) return;
  }
  bool closed = false;
  (void)slot->wait_for(std::chrono::milliseconds(500), closed);
}

void LocalAnalyticsSink::shutdown() {
  {
    std::lock_guard lock(admission_);
    if (shut_down_) return;
    shut_down_ = true;
    stop_->store(true);
    (void)queue_->try_send(ShutdownMessage{});
  }
  std::optional<std::thread> worker;
  {
    std::lock_guard lock(worker_mutex_);
    worker = std::exchange(worker_, std::nullopt);
  }
  if (worker && worker->joinable()) worker->join();
}

Result<std::shared_ptr<LocalAnalyticsSink>> start_local_analytics_store(const fs::path& dir) {
  auto opened = open_store_with_recovery(dir);
  if (!opened) return std::unexpected(opened.error());
  auto store = std::make_shared<LocalAnalyticsStore>(std::move(*opened));
  auto queue = std::make_shared<WriterQueue>();
  auto pending = std::make_shared<PendingCounters>();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::thread worker;
  try {
    worker = std::thread([store = std::move(store), queue, pending, stop]() mutable {
      // The kernel keeps 15 bytes of a thread name; naming never fails the start.
      (void)::pthread_setname_np(::pthread_self(), "zel-local-analy");
      run_local_analytics_writer(std::move(store), std::move(queue), std::move(pending), std::move(stop));
    });
  } catch (const std::system_error& error) {
    return std::unexpected(io_error("zel-local-analytics thread", error.code()));
  }
  return std::make_shared<LocalAnalyticsSink>(std::move(queue), std::move(pending), std::move(stop),
                                              std::move(worker));
}

} // namespace zel::analytics_local
