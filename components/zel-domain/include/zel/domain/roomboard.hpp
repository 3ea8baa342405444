#pragma once
// A room's shared task board: its tasks, the agents that took them and who
// created them. The daemon owns every board; the desktop carries them whole.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

enum class CreatorKind { Human, Agent };

// One agent's stake in a shared room task. Keyed by `agent_id`, else by
// `peer_id`; never by the display handle `agent`.
struct TaskAssignment {
  std::string agent;
  PeerKey peer_id;
  IdentityId agent_id;
  WorkStatus status = WorkStatus::Pending;
  std::string linked_native_id;
  std::int64_t updated_at = 0;
  std::int64_t status_changed_at = 0;
  bool operator==(const TaskAssignment&) const = default;
};

// Who created a shared task; for display only.
struct TaskCreator {
  CreatorKind kind = CreatorKind::Human;
  std::string id;
  std::string name;
  std::string handle;
  bool operator==(const TaskCreator&) const = default;
};

struct RoomTask {
  std::string uid;
  std::string subject;
  std::string detail;
  std::vector<std::string> component_node_ids;
  bool component_refs_declared = false;
  WorkStatus overall = WorkStatus::Pending;
  std::vector<TaskAssignment> assignments;
  std::optional<TaskCreator> created_by; // none on legacy rows
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t started_at = 0;
  std::int64_t completed_at = 0;
  bool operator==(const RoomTask&) const = default;
};

struct RoomBoard {
  ChatId chat_id;
  std::vector<RoomTask> tasks;
  std::uint64_t next_seq = 0;
  bool operator==(const RoomBoard&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::CreatorKind)
ZEL_JSON_DECLARE(zel::domain::TaskAssignment)
ZEL_JSON_DECLARE(zel::domain::TaskCreator)
ZEL_JSON_DECLARE(zel::domain::RoomTask)
ZEL_JSON_DECLARE(zel::domain::RoomBoard)
