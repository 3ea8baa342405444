#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/domain/task_summary.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

// A field that an update leaves unchanged (none, nothing written), clears (an
// empty value inside, written as null) or sets (the value).
template <class T> using Patch = std::optional<std::optional<T>>;

// The fully qualified link of a lane task to a task on a room's shared board.
struct TaskLink {
  zel::domain::ChatId chat_id;
  std::string room_task_uid; // e.g. "#7"; never a room identity
  bool operator==(const TaskLink&) const = default;
};

// What a create operation of a batch carries; the daemon assigns the task id.
struct TaskCreate {
  std::optional<std::string> client_ref;
  std::string subject;
  std::string description;
  std::optional<std::string> active_form;
  std::vector<zel::domain::ComponentRef> component_refs;
  bool operator==(const TaskCreate&) const = default;
};

// A change of one task: only what is set changes. The dependency lists add to
// or remove from the task's edges; `component_refs`, when set, is the whole list.
struct TaskUpdate {
  std::string task_id;
  std::optional<zel::domain::WorkStatus> status;
  std::optional<std::string> subject;
  std::optional<std::string> description;
  std::optional<std::string> active_form;
  Patch<std::string> owner;
  std::optional<std::map<std::string, zel::json::Value>> metadata;
  Patch<TaskLink> link;
  std::optional<std::vector<zel::domain::ComponentRef>> component_refs;
  std::vector<std::string> add_blocks;
  std::vector<std::string> add_blocked_by;
  std::vector<std::string> remove_blocks;
  std::vector<std::string> remove_blocked_by;
  bool operator==(const TaskUpdate&) const = default;
};

struct TaskOpCreate {
  TaskCreate create;
  bool operator==(const TaskOpCreate&) const = default;
};
struct TaskOpUpdate {
  TaskUpdate update;
  bool operator==(const TaskOpUpdate&) const = default;
};
struct TaskOpDelete {
  std::string task_id;
  bool operator==(const TaskOpDelete&) const = default;
};

// One operation of a lane-task batch, tagged by `op` beside its payload's keys.
struct TaskOp : std::variant<TaskOpCreate, TaskOpUpdate, TaskOpDelete> {
  using variant::variant;
};

// One page of a lane's tasks, in compact rows. The daemon's replies to the
// lane-task routes are these records bare, without an envelope.
struct TaskListPage {
  std::vector<zel::domain::TaskSummary> tasks;
  std::optional<std::string> next_cursor;
  std::int64_t generation = 0;

  bool operator==(const TaskListPage&) const = default;
};

// The answer to creating or updating one lane task.
struct LaneTaskWriteResp {
  zel::domain::WorkItem task;
  bool replayed = false;
  std::int64_t result_generation = 0;
  std::int64_t generation = 0;

  bool operator==(const LaneTaskWriteResp&) const = default;
};

// The result of one operation of a batched apply.
struct LaneTaskOpResult {
  std::uint32_t index = 0;
  std::optional<std::string> client_ref;
  std::string task_id;
  zel::domain::LaneTaskOutcome outcome = zel::domain::LaneTaskOutcome::Created;

  bool operator==(const LaneTaskOpResult&) const = default;
};

// The answer to applying a list of lane-task operations at once.
struct TaskApplyResp {
  std::vector<LaneTaskOpResult> results;
  bool replayed = false;
  std::int64_t result_generation = 0;
  std::int64_t generation = 0;

  bool operator==(const TaskApplyResp&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::TaskLink)
ZEL_JSON_DECLARE(zel::contract::TaskCreate)
ZEL_JSON_DECLARE(zel::contract::TaskUpdate)
ZEL_JSON_DECLARE(zel::contract::TaskOp)
ZEL_JSON_DECLARE(zel::contract::TaskListPage)
ZEL_JSON_DECLARE(zel::contract::LaneTaskWriteResp)
ZEL_JSON_DECLARE(zel::contract::LaneTaskOpResult)
ZEL_JSON_DECLARE(zel::contract::TaskApplyResp)
