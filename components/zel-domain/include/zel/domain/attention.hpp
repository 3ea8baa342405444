#pragma once
// Direct mentions of the signed-in human that await attention, how such an
// item ends, what a window reports it shows, and the notification preferences.

#include <cstdint>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// One direct mention as the daemon announces it (`attention_candidate` events).
struct AttentionCandidate {
  std::string profile;
  std::string account_instance;
  ChatId chat_id;
  std::string message_id;
  std::string sender_name;
  std::string excerpt;
  std::uint64_t mutation_sequence = 0;
  bool operator==(const AttentionCandidate&) const = default;
};

// One direct mention as the Inbox holds it: the whole message and the mutation
// sequence under which it entered attention.
struct DirectMentionAttention {
  RoomMessage message;
  std::uint64_t mutation_sequence = 0;
  bool operator==(const DirectMentionAttention&) const = default;
};

enum class AttentionResolution { Seen, Dismissed, Deleted, MentionRemoved };

// What one window shows of one room.
struct RoomViewportEvidence {
  ChatId chat_id;
  std::vector<std::string> visible_message_ids;
  std::uint64_t applied_mutation_sequence = 0;
  bool operator==(const RoomViewportEvidence&) const = default;
};

// One report of one window; (renderer_epoch, report_revision) orders the
// reports of a window.
struct WindowAttentionSnapshot {
  std::string profile;
  std::string account_instance;
  bool focused = false;
  std::uint64_t observed_at_micros = 0;
  std::uint64_t renderer_epoch = 0; // page start, epoch milliseconds
  std::uint64_t report_revision = 0;
  std::vector<RoomViewportEvidence> rooms;
  bool operator==(const WindowAttentionSnapshot&) const = default;
};

enum class TaskNotificationMode { Off, CompletedOnly, StartedAndCompleted };

// Installation-wide: which operating-system notifications the user wants.
struct NotificationPreferences {
  std::uint32_t version = 0; // the daemon's; carried unchanged
  bool direct_mentions = false;
  bool human_requests = false;
  TaskNotificationMode task_updates = TaskNotificationMode::Off;
  bool operator==(const NotificationPreferences&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AttentionCandidate)
ZEL_JSON_DECLARE(zel::domain::DirectMentionAttention)
ZEL_JSON_DECLARE(zel::domain::AttentionResolution)
ZEL_JSON_DECLARE(zel::domain::RoomViewportEvidence)
ZEL_JSON_DECLARE(zel::domain::WindowAttentionSnapshot)
ZEL_JSON_DECLARE(zel::domain::TaskNotificationMode)
ZEL_JSON_DECLARE(zel::domain::NotificationPreferences)
