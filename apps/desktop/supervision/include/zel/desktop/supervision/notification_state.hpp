#pragma once
// The notification memory of the desktop: switches, cached preferences, what
// each window shows, the outstanding direct mentions, the queued candidates,
// and the tables behind task and presence notifications. Each table sits
// behind its own lock; no operation waits for the daemon while holding one.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/notification_access.hpp"
#include "zel/desktop/records/event_records.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/workitem.hpp"

namespace zel::desktop {

// One operating-system notification, and the chat a click on it opens (none
// for one about no single chat).
struct Notification {
  std::string title;
  std::string body;
  std::optional<OpenChat> chat;
  bool operator==(const Notification&) const = default;
};

// ZEL_NOTIFY, ZEL_NOTIFY_TASKS and ZEL_NOTIFY_SYSTEM, read once.
struct NotifySwitches {
  enum class Presence { OnlineAndOffline, OfflineOnly, Off };
  std::optional<bool> direct_mentions;               // none: follow the preferences
  std::optional<domain::TaskNotificationMode> tasks; // none: follow the preferences
  Presence presence = Presence::OnlineAndOffline;
  bool operator==(const NotifySwitches&) const = default;
};
NotifySwitches read_notify_switches(const EnvLookup& env);

// White space collapsed to single blanks; more than 140 characters are cut to
// 140 and followed by "…".
std::string truncate_notification_body(std::string_view text);

// Unbounded, for the batch worker: pushing never waits.
class CandidateQueue {
public:
  // False once closed.
  bool push(domain::AttentionCandidate candidate);
  std::vector<domain::AttentionCandidate> drain();
  void close();
  bool closed() const;
  // Called after every push and on close (the worker's wake-up).
  void set_waker(std::function<void()> waker);

private:
  mutable std::mutex mutex_;
  std::deque<domain::AttentionCandidate> items_;
  bool closed_ = false;
  std::function<void()> waker_;
};

class NotificationState final : public NotificationAccess {
public:
  using Instant = std::chrono::steady_clock::time_point;

  explicit NotificationState(NotifySwitches switches);
  ~NotificationState() override;
  NotificationState(const NotificationState&) = delete;
  NotificationState& operator=(const NotificationState&) = delete;

  const NotifySwitches& switches() const { return switches_; }

  domain::NotificationPreferences preferences() const override;
  void set_preferences(domain::NotificationPreferences preferences) override;
  std::optional<bool> direct_mentions_override() const override { return switches_.direct_mentions; }
  std::optional<domain::TaskNotificationMode> task_updates_override() const override {
    return switches_.tasks;
  }
  // ZEL_NOTIFY, else the preferences.
  bool direct_mentions_on() const { return effective_preferences().direct_mentions; }
  // ZEL_NOTIFY_TASKS, else the preferences.
  domain::TaskNotificationMode task_mode() const { return effective_preferences().task_updates; }

  void set_active_chat(std::optional<domain::ChatId> chat) override;
  std::optional<domain::ChatId> active_chat() const;

  // Window reports. `snapshot.focused` is already combined with the window's real focus.
  std::vector<OutstandingMention>
  apply_window_attention(const std::string& label, const domain::WindowAttentionSnapshot& snapshot) override;
  void forget_window_attention(const std::string& label) override;
  void forget_window_attention_at(const std::string& label, std::uint64_t now_micros);

  std::vector<OutstandingMention> take_visible_mentions();
  void restore_outstanding_mention(OutstandingMention mention);
  void restore_outstanding_mentions(std::vector<OutstandingMention> mentions) override;
  bool is_mention_visible(const OutstandingMention& mention) const;
  bool is_chat_visible(const domain::ChatId& chat) const;
  bool account_instance_matches(const domain::AttentionCandidate& candidate) const;
  std::optional<OutstandingMention> outstanding(const std::string& profile,
                                                const std::string& message_id) const;

  // Daemon events.
  void note_account_instance(const std::string& profile, const std::string& account_instance);
  std::vector<OutstandingMention>
  collect_attention(const std::string& profile, const std::string& account_instance,
                    std::uint64_t account_generation,
                    const std::vector<domain::DirectMentionAttention>& mentions);
  // Stores the candidate as outstanding; true when a focused window shows it
  // (it is then taken out again).
  bool admit_candidate(const domain::AttentionCandidate& candidate);
  // Queues the candidate for the batch worker; false when the worker has gone.
  bool queue_candidate(const domain::AttentionCandidate& candidate);
  std::vector<Notification> task_update_notifications(const std::string& peer, const domain::ChatId& room,
                                                      const std::vector<domain::WorkItem>& items);
  std::optional<Notification> presence_notification(bool main_focused, Instant now,
                                                    std::optional<std::chrono::milliseconds> age,
                                                    const domain::RoomMessage& message,
                                                    const std::string& peer);
  void on_resync();

  // The batch worker.
  std::shared_ptr<CandidateQueue> take_worker_inbox();
  std::optional<domain::AttentionCandidate>
  revalidate_queued_candidate(const domain::AttentionCandidate& candidate);
  std::size_t queued_count() const;

  // True the first time a hint with this version (or none) is asked for.
  bool first_stop_hint(const std::optional<std::string>& version);

private:
  using MentionKey = std::pair<std::string, std::string>;
  using MentionView = std::pair<std::string_view, std::string_view>;
  // Hashed, and looked up without copying the key: a window report may list
  // thousands of visible ids against thousands of outstanding mentions.
  struct MentionKeyHash {
    using is_transparent = void;
    std::size_t operator()(const MentionView& key) const {
      const std::size_t first = std::hash<std::string_view>{}(key.first);
      return first ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15ull + (first << 6) +
                      (first >> 2));
    }
    std::size_t operator()(const MentionKey& key) const {
      return (*this)(MentionView(key.first, key.second));
    }
  };
  struct MentionKeyEqual {
    using is_transparent = void;
    template <class A, class B> bool operator()(const A& a, const B& b) const {
      return std::string_view(a.first) == std::string_view(b.first) &&
             std::string_view(a.second) == std::string_view(b.second);
    }
  };

  bool visible_locked(const OutstandingMention& mention) const; // takes the window lock
  void drop_queued(const std::vector<OutstandingMention>& seen);

  const NotifySwitches switches_;

  mutable std::mutex active_chat_mutex_;
  std::optional<domain::ChatId> active_chat_;

  mutable std::mutex inbox_mutex_;
  std::shared_ptr<CandidateQueue> worker_inbox_;
  std::shared_ptr<CandidateQueue> candidates_;

  mutable std::mutex tasks_mutex_;
  std::map<std::pair<std::string, domain::ChatId>, std::vector<domain::WorkItem>> task_snapshots_;

  mutable std::mutex hints_mutex_;
  std::set<std::optional<std::string>> shown_hints_;

  mutable std::mutex presence_mutex_;
  std::deque<std::string> presence_order_;
  std::set<std::string> presence_seen_;

  mutable std::mutex throttle_mutex_;
  std::map<std::tuple<std::string, domain::ChatId, std::string>, Instant> presence_throttle_;

  // Held for the whole of one window report or blur, outside every lock below.
  std::mutex reports_mutex_;

  mutable std::mutex windows_mutex_;
  std::map<std::string, domain::WindowAttentionSnapshot> window_attention_;

  mutable std::mutex order_mutex_;
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> report_order_;

  mutable std::mutex blur_mutex_;
  std::map<std::string, std::uint64_t> blur_stamps_;

  mutable std::mutex queued_mutex_;
  std::map<MentionKey, domain::AttentionCandidate> queued_; // (account instance, message id)

  mutable std::mutex outstanding_mutex_;
  std::unordered_map<MentionKey, OutstandingMention, MentionKeyHash, MentionKeyEqual>
      outstanding_; // (profile, message id)

  mutable std::mutex generations_mutex_;
  std::map<std::string, std::pair<std::uint64_t, std::string>> generations_;

  mutable std::mutex instances_mutex_;
  std::map<std::string, std::string> account_instances_;

  mutable std::mutex preferences_mutex_;
  domain::NotificationPreferences preferences_;
};

// The one-mention notification or the inbox summary; nothing for an empty list.
std::optional<Notification> build_mention_notification(const std::vector<domain::AttentionCandidate>& kept);

// The hint about a daemon that a background service keeps alive.
Notification daemon_stop_hint(const std::optional<std::string>& version);

inline constexpr std::string_view kHumanRequestTitle = "zel — human request";

} // namespace zel::desktop
