#pragma once

#include <string>
#include <vector>

#include <zel/domain/workitem.hpp>

namespace zel::domain {

// Status of a summarised lane task; `deleted` exists only here.
enum class TaskStatus {
  Pending,
  InProgress,
  Completed,
  Deleted,
};

// The compact row of one task in a lane's task list.
struct TaskSummary {
  std::string id;
  TaskStatus status = TaskStatus::Pending;
  std::string subject;
  std::string active_form;
  bool has_blockers = false;
  bool has_owner = false;
  std::vector<ComponentRef> component_refs;

  friend bool operator==(const TaskSummary&, const TaskSummary&) = default;
};

} // namespace zel::domain
