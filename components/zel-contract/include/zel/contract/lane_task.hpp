#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/task_summary.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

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

}  // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::TaskListPage)
ZEL_JSON_DECLARE(zel::contract::LaneTaskWriteResp)
ZEL_JSON_DECLARE(zel::contract::LaneTaskOpResult)
ZEL_JSON_DECLARE(zel::contract::TaskApplyResp)
