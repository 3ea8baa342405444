#pragma once
// Notifications from daemon events: the entry points the event pump and the
// commands call, the batch worker that turns bursts of direct mentions into
// one notification, and the observer that the daemon link hands each event.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "zel/desktop/core/daemon_link.hpp"
#include "zel/desktop/supervision/notification_state.hpp"

namespace zel::desktop {

// What notifications need from the rest of the desktop.
class NotifyHost {
public:
  virtual ~NotifyHost() = default;
  // Shows one operating-system notification (a failure is the host's to log).
  virtual void show_notification(const Notification& notification) = 0;
  // The window labelled "main" exists and has the focus.
  virtual bool main_window_focused() = 0;
  // Reports a mention to the daemon as seen (resolution "seen").
  virtual boost::asio::awaitable<std::expected<void, std::string>>
  resolve_seen(const OutstandingMention& mention) = 0;
  // The daemon's current notification preferences.
  virtual boost::asio::awaitable<std::expected<domain::NotificationPreferences, std::string>>
  fetch_preferences() = 0;
};

// The waits of the batch worker.
struct BatchTiming {
  std::chrono::milliseconds quiet{3000};
  std::chrono::milliseconds maximum{10000};
};

// One batch of candidates: flushed once `quiet` passes without a new one, and
// no later than `maximum` after its first.
class MentionBatch {
public:
  using Instant = std::chrono::steady_clock::time_point;
  explicit MentionBatch(BatchTiming timing = {}) : timing_(timing) {}
  void add(domain::AttentionCandidate candidate, Instant now);
  bool empty() const { return items_.empty(); }
  std::optional<Instant> deadline() const;
  std::vector<domain::AttentionCandidate> take();

private:
  BatchTiming timing_;
  std::vector<domain::AttentionCandidate> items_;
  Instant maximum_{};
  Instant quiet_{};
};

// Revalidates a flushed batch and shows what remains.
void flush_mention_batch(NotificationState& state, NotifyHost& host,
                         const std::vector<domain::AttentionCandidate>& batch);

// Reads candidates until the queue is closed, flushing each batch. Wakes
// through the queue's waker, so it must run on a serial executor.
boost::asio::awaitable<void> run_notification_batch_worker(std::shared_ptr<NotificationState> state,
                                                           std::shared_ptr<NotifyHost> host,
                                                           std::shared_ptr<CandidateQueue> inbox,
                                                           BatchTiming timing = {});

class Notifier {
public:
  Notifier(std::shared_ptr<NotificationState> state, std::shared_ptr<NotifyHost> host,
           boost::asio::any_io_executor executor, BatchTiming timing = {});

  NotificationState& state() { return *state_; }
  std::shared_ptr<NotificationState> shared_state() const { return state_; }

  // Starts the batch worker once; later calls do nothing.
  void notification_setup();
  void admit_attention_candidate(const domain::AttentionCandidate& candidate);
  void notify_task_updates(const std::string& peer, const domain::ChatId& room,
                           const std::vector<domain::WorkItem>& items);
  // `peer`: the key of the peer whose event it was (the chat is opened among its rooms).
  void notify_presence(const domain::RoomMessage& message, const std::string& peer);
  void notify_human_request(std::string_view title, std::string_view text, std::optional<OpenChat> chat = {});
  void show_daemon_stop_hint(const std::optional<std::string>& version);
  boost::asio::awaitable<std::expected<domain::NotificationPreferences, std::string>> fetch_preferences() {
    return host_->fetch_preferences();
  }
  // Reports mentions found on screen as seen, restoring each one that fails.
  boost::asio::awaitable<void> resolve_seen_mentions(std::vector<OutstandingMention> mentions);

private:
  void resolve_visible_candidate(OutstandingMention mention);

  std::shared_ptr<NotificationState> state_;
  std::shared_ptr<NotifyHost> host_;
  boost::asio::any_io_executor executor_;
  BatchTiming timing_;
};

// The age of a message dated `inserted_at` (RFC 3339 with offset) at `now`,
// negative differences taken as zero; nothing when the text does not parse.
std::optional<std::chrono::milliseconds> message_age(std::string_view inserted_at,
                                                     std::chrono::system_clock::time_point now);

// Fetches the daemon's preferences into the cache through `client`; a failure
// keeps the cached value, unlogged. The daemon link's refresh hook.
boost::asio::awaitable<void> refresh_notification_preferences(NotificationState& state,
                                                              const client::Control& client);

// The notification rules for each daemon event, in the pump's order.
class NotificationObserver : public DaemonEventObserver {
public:
  explicit NotificationObserver(std::shared_ptr<Notifier> notifier) : notifier_(std::move(notifier)) {}
  boost::asio::awaitable<void> before_forward(domain::Event& event) override;
  boost::asio::awaitable<void> after_forward() override;
  boost::asio::awaitable<void> on_resync() override;

private:
  struct Held;
  std::shared_ptr<Notifier> notifier_;
  std::shared_ptr<Held> held_;
};

} // namespace zel::desktop
