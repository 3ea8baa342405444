#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zel/json/value.hpp>

namespace zel::domain {

// A work item's canonical status.
enum class WorkStatus {
  Pending,
  InProgress,
  Completed,
};

// A soft link from a task to a node of a room's architecture diagram.
struct ComponentRef {
  std::string chat_id;
  std::string node_id;

  friend bool operator==(const ComponentRef&, const ComponentRef&) = default;
};

// One task an agent is working on. Read through its wire form, which also
// accepts the legacy key `room_uid` for `linked_room_task_uid`.
struct WorkItem {
  std::string id;
  std::string subject;
  WorkStatus status = WorkStatus::Pending;
  std::string active_form;
  std::string owner;
  std::string detail;
  std::string linked_room_task_uid;
  std::optional<std::string> linked_chat_id;
  std::optional<std::string> origin_chat_id;
  std::vector<ComponentRef> component_refs;
  std::int64_t updated_at = 0;
  std::int64_t first_seen_at = 0;
  std::int64_t status_changed_at = 0;
  std::int64_t started_at = 0;
  std::int64_t completed_at = 0;
  std::vector<std::string> blocks;
  std::vector<std::string> blocked_by;
  zel::json::Object metadata;
  std::optional<std::int64_t> deleted_at;

  friend bool operator==(const WorkItem&, const WorkItem&) = default;
};

// What one operation of a lane-task apply did to its task.
enum class LaneTaskOp {
  Created,
  Updated,
  Deleted,
};

// The door through which an authoritative task write came.
enum class TaskWriteAdapter {
  McpStdio,
  AppServerDynamic,
  Cli,
};

} // namespace zel::domain
