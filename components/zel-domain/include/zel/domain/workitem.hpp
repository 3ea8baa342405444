#pragma once
// Work items of an agent's task list, and the small enums of its task lane.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

enum class WorkStatus { Pending, InProgress, Completed };

// A soft link from a task to a node of a room's architecture diagram.
struct ComponentRef {
  ChatId chat_id;
  std::string node_id;
  bool operator==(const ComponentRef&) const = default;
};

// One task an agent is working on. Read through its wire form, which also
// takes the legacy key `room_uid` for `linked_room_task_uid`.
struct WorkItem {
  std::string id;
  std::string subject;
  WorkStatus status = WorkStatus::Pending;
  std::string active_form;
  std::string owner;
  std::string detail;
  std::string linked_room_task_uid;
  std::optional<ChatId> linked_chat_id;
  std::optional<ChatId> origin_chat_id;
  std::vector<ComponentRef> component_refs;
  std::int64_t updated_at = 0;
  std::int64_t first_seen_at = 0;
  std::int64_t status_changed_at = 0;
  std::int64_t started_at = 0;
  std::int64_t completed_at = 0;
  std::vector<std::string> blocks;
  std::vector<std::string> blocked_by;
  std::map<std::string, zel::json::Value> metadata;
  std::optional<std::int64_t> deleted_at;
  bool operator==(const WorkItem&) const = default;
};

// What one operation of a lane-task apply did to its task.
enum class LaneTaskOutcome { Created, Updated, Deleted };

// The door through which an authoritative task write came. `Cli` is the
// default: a caller that names no door counts as the command-line tool.
enum class TaskWriteAdapter { McpStdio, AppServerDynamic, Cli };

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::WorkStatus)
ZEL_JSON_DECLARE(zel::domain::ComponentRef)
ZEL_JSON_DECLARE(zel::domain::WorkItem)
ZEL_JSON_DECLARE(zel::domain::LaneTaskOutcome)
ZEL_JSON_DECLARE(zel::domain::TaskWriteAdapter)
