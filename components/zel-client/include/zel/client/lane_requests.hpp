#pragma once
// The lane-task records written inside the lane-task request bodies: who is
// asking, a new task, a change of one task, and the paging of a task list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/contract/lane_task.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

struct LaneTaskContext {
  contract::Target target;
  std::string runtime_session_id;
  std::optional<std::string> room; // left out when absent
  domain::TaskWriteAdapter adapter = domain::TaskWriteAdapter::McpStdio;
  std::optional<std::int32_t> caller_host_pid; // left out when absent
};

struct LaneTaskCreate {
  std::string subject;
  std::string description;
  std::optional<std::string> active_form;
  std::vector<std::string> component_node_ids; // left out when empty
  std::optional<std::string> idempotency_key;
};

struct LaneTaskUpdate {
  contract::TaskUpdate update;
  std::optional<std::vector<std::string>> component_node_ids; // left out when absent; [] when empty
  std::optional<std::string> idempotency_key;
};

struct LaneTaskFilter {
  std::string cursor;
  std::uint32_t limit = 0;
};

} // namespace zel::client

ZEL_JSON_DECLARE(zel::client::LaneTaskContext)
ZEL_JSON_DECLARE(zel::client::LaneTaskCreate)
ZEL_JSON_DECLARE(zel::client::LaneTaskUpdate)
ZEL_JSON_DECLARE(zel::client::LaneTaskFilter)
