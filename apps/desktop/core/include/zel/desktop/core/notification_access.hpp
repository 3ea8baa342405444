// The notification state as the commands and the window events reach it.
// The supervision library's NotificationState implements it; start-up places
// it in the application state before the state is registered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/attention.hpp"
#include "zel/domain/ids.hpp"

namespace zel::desktop {

// A direct mention the user has not yet seen, keyed by (profile, message_id).
struct OutstandingMention {
  std::string profile;
  std::string message_id;
  domain::ChatId chat_id;
  std::optional<std::string> account_instance;
  std::uint64_t mutation_sequence = 0;
  bool operator==(const OutstandingMention&) const = default;
};

class NotificationAccess {
public:
  virtual ~NotificationAccess() = default;

  // The preference cache: one copy or one store under its lock; the last store wins.
  virtual domain::NotificationPreferences preferences() const = 0;
  virtual void set_preferences(domain::NotificationPreferences preferences) = 0;
  // ZEL_NOTIFY and ZEL_NOTIFY_TASKS as read once at start; none when unset.
  virtual std::optional<bool> direct_mentions_override() const = 0;
  virtual std::optional<domain::TaskNotificationMode> task_updates_override() const = 0;

  // The chat the page shows, or none.
  virtual void set_active_chat(std::optional<domain::ChatId> chat) = 0;
  // Applies one window report (its `focused` already combined with the
  // window's real focus) and takes out the outstanding mentions it shows.
  virtual std::vector<OutstandingMention>
  apply_window_attention(const std::string& label, const domain::WindowAttentionSnapshot& snapshot) = 0;
  // Puts mentions back, replacing those with the same key.
  virtual void restore_outstanding_mentions(std::vector<OutstandingMention> mentions) = 0;
  // The window lost the focus or was asked to close.
  virtual void forget_window_attention(const std::string& label) = 0;

  // The cached preferences with the overrides applied.
  domain::NotificationPreferences effective_preferences() const {
    domain::NotificationPreferences effective = preferences();
    if (auto on = direct_mentions_override()) effective.direct_mentions = *on;
    if (auto mode = task_updates_override()) effective.task_updates = *mode;
    return effective;
  }
};

} // namespace zel::desktop
