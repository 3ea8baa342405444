#pragma once
// Chat rooms, their history and members, and the user's local organisation of
// rooms into folders.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

struct ChatRoom {
  ChatId id;
  std::string title;
  std::string task_id;    // empty when the room is not task-scoped
  std::string updated_at; // RFC 3339, as the daemon sent it
  std::optional<std::string> last_message_at;
  bool operator==(const ChatRoom&) const = default;
};

// One item of a room's history as a peer reads it.
struct ChatMessage {
  std::string id;
  ChatId chat_id;
  std::string content;
  IdentityId sender_id;
  std::string sender_name;
  std::string sender_type;
  std::string kind;
  std::string at;
  bool operator==(const ChatMessage&) const = default;
};

enum class RoomServiceState { Serving, AttachedElsewhere, NotAttached, Offline };

struct Participant {
  IdentityId id;
  std::optional<std::string> handle;
  std::string name;
  std::string kind;
  std::string role;
  std::string status;
  // Read leniently: a verdict this build does not know reads as none.
  std::optional<RoomServiceState> room_service;
  bool operator==(const Participant&) const = default;
};

struct RoomFolder {
  std::string id;
  std::string name;
  bool operator==(const RoomFolder&) const = default;
};

// Always travels whole: the page sends the full state, last write wins.
struct RoomOrg {
  std::vector<RoomFolder> folders;
  std::map<std::string, std::string> assignments; // room id -> folder id
  std::vector<std::string> pinned;
  std::vector<std::string> collapsed;
  std::map<std::string, std::int64_t> archived; // archive key -> epoch milliseconds
  bool operator==(const RoomOrg&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ChatRoom)
ZEL_JSON_DECLARE(zel::domain::ChatMessage)
ZEL_JSON_DECLARE(zel::domain::RoomServiceState)
ZEL_JSON_DECLARE(zel::domain::Participant)
ZEL_JSON_DECLARE(zel::domain::RoomFolder)
ZEL_JSON_DECLARE(zel::domain::RoomOrg)
