#pragma once
// The compact row of one task in a lane's task list; only ever read.

#include <string>
#include <vector>

#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// Status of a summarised task; `deleted` exists only here.
enum class TaskStatus { Pending, InProgress, Completed, Deleted };

struct TaskSummary {
  std::string id;
  TaskStatus status = TaskStatus::Pending;
  std::string subject;
  std::string active_form;
  bool has_blockers = false;
  bool has_owner = false;
  std::vector<ComponentRef> component_refs;
  bool operator==(const TaskSummary&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::TaskStatus)
ZEL_JSON_DECLARE(zel::domain::TaskSummary)
