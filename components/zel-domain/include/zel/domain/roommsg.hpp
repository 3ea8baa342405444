#pragma once
// Room messages as the signed-in human reads them, the pages and cache-first
// snapshots that carry them, and the recovery status of those snapshots.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/domain/chat.hpp"
#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// One message of a room. `id` with `inserted_at` is its sort and de-duplication
// key; `message_type`, `sender_type` and `system_event` are open vocabularies.
struct RoomMessage {
  std::string id;
  ChatId chat_id;
  std::string content;
  std::string message_type;
  std::string sender_id;
  std::string sender_name;
  std::string sender_type;
  std::string inserted_at;
  std::string updated_at;
  std::optional<std::string> tool_name;
  std::optional<std::string> tool_call_id;
  std::optional<std::string> system_event;
  std::optional<std::string> system_subject;
  bool operator==(const RoomMessage&) const = default;
};

enum class RoomRecoveryState { Idle, Refreshing, Partial, Offline, Error };

// How far the background refresh behind a cache-first surface has come.
struct RoomRecoveryStatus {
  RoomRecoveryState state = RoomRecoveryState::Idle;
  std::string detail;
  std::uint32_t completed_rooms = 0;
  std::uint32_t total_rooms = 0;
  bool operator==(const RoomRecoveryStatus&) const = default;
};

// Why the front-end asks for a refresh; passed to the daemon unchanged.
enum class RoomRefreshReason { Startup, Reconnect, Inbox, DirectOpen, Foreground, Retry };

struct RoomMessagePage {
  std::vector<RoomMessage> messages;
  std::uint32_t page = 0;
  std::uint32_t total_pages = 0;
  std::optional<std::string> next_cursor;
  bool has_more = false;
  std::uint32_t limit = 0;
  std::string account_instance;
  std::uint64_t last_included_mutation_sequence = 0;
  bool operator==(const RoomMessagePage&) const = default;
};

// The newest messages the daemon retains for one room, served from its cache.
struct RoomHeadSnapshot {
  ChatId chat_id;
  std::string account_instance;
  std::uint64_t last_included_mutation_sequence = 0;
  std::vector<RoomMessage> messages;
  std::optional<std::string> next_cursor;
  bool has_more = false;
  RoomRecoveryStatus recovery;
  bool operator==(const RoomHeadSnapshot&) const = default;
};

// The account's room directory, served from the daemon's cache.
struct AccountRoomSnapshot {
  std::vector<ChatRoom> rooms;
  RoomRecoveryStatus recovery;
  bool operator==(const AccountRoomSnapshot&) const = default;
};

// One live change of a room's messages: the message as it now stands, or the
// removal of one message. Carried by `room_message_mutation` events.
struct RoomMessageUpsert {
  RoomMessage message;
  bool operator==(const RoomMessageUpsert&) const = default;
};
struct RoomMessageDelete {
  ChatId chat_id;
  std::string message_id;
  bool operator==(const RoomMessageDelete&) const = default;
};
struct RoomMessageMutation : std::variant<RoomMessageUpsert, RoomMessageDelete> {
  using variant::variant;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::RoomMessage)
ZEL_JSON_DECLARE(zel::domain::RoomRecoveryState)
ZEL_JSON_DECLARE(zel::domain::RoomRecoveryStatus)
ZEL_JSON_DECLARE(zel::domain::RoomRefreshReason)
ZEL_JSON_DECLARE(zel::domain::RoomMessagePage)
ZEL_JSON_DECLARE(zel::domain::RoomHeadSnapshot)
ZEL_JSON_DECLARE(zel::domain::AccountRoomSnapshot)
ZEL_JSON_DECLARE(zel::domain::RoomMessageMutation)
