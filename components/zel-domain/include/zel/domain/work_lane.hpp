#pragma once
// Work lanes: one local agent's work items as projected into a room, with who
// authoritatively writes the lane; and the change history of one work item.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// The lane mirrors a provider's task store.
struct ObservedTaskSource {
  std::string provider;
  bool operator==(const ObservedTaskSource&) const = default;
};

// The product's own task service owns the lane; `adapter` is the door of its last write.
struct ZelAuthoritativeTaskSource {
  TaskWriteAdapter adapter = TaskWriteAdapter::Cli;
  bool operator==(const ZelAuthoritativeTaskSource&) const = default;
};

// Tagged by `kind` ("observed" or "zel_authoritative"); no catch-all variant.
struct EffectiveTaskSource : std::variant<ObservedTaskSource, ZelAuthoritativeTaskSource> {
  using variant::variant;
};

struct RoomWorkLane {
  PeerKey peer_id;
  std::string lane_id;
  bool active = false;
  std::vector<WorkItem> items;
  std::optional<EffectiveTaskSource> source; // none: legacy or unknown, never guessed
  bool operator==(const RoomWorkLane&) const = default;
};

// A room's projected task list; only ever written.
struct WorkItemList {
  std::vector<WorkItem> items;
  std::optional<EffectiveTaskSource> source;
  bool operator==(const WorkItemList&) const = default;
};

// One entry of a work item's history: a status transition when `field` is
// empty, else an edit of the named field.
struct TaskChange {
  std::int64_t ts = 0;
  std::string field;
  std::string from;
  std::string to;
  std::string by;
  std::string by_handle;
  bool operator==(const TaskChange&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::EffectiveTaskSource)
ZEL_JSON_DECLARE(zel::domain::RoomWorkLane)
ZEL_JSON_DECLARE(zel::domain::WorkItemList)
ZEL_JSON_DECLARE(zel::domain::TaskChange)
