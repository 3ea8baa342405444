#pragma once
// A room's plan: its attached source, the last body read from it, whether the
// source is observed live, and the overlay in which agents mark the diagram
// nodes they work on.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// The cached, already-read plan body.
struct PlanContent {
  std::string body;
  std::string content_type; // "markdown"; "arch" for a pushed diagram
  std::int64_t fetched_at = 0;
  std::uint64_t bytes = 0;
  bool operator==(const PlanContent&) const = default;
};

enum class NodeStatus { Active, Done, Blocked, Idle };

struct NodeState {
  NodeStatus status = NodeStatus::Active;
  std::string note;
  std::int64_t at = 0;
  bool operator==(const NodeState&) const = default;
};

// Sparse: a node appears only once annotated (absent is not `Idle`).
struct NodeOverlay {
  std::map<std::string, NodeState> states;
  std::string focus; // empty: no focused node
  bool operator==(const NodeOverlay&) const = default;
};

// Read leniently: a kind written by a newer daemon becomes Unknown.
enum class PlanSourceKind { Markdown, ArchJson, Unknown };

// Read leniently: a state written by a newer daemon becomes Unknown.
enum class LiveSourceState { Snapshot, Live, Degraded, Unknown };

struct PlanSource {
  std::string raw;
  std::string canonical; // empty: no live local file behind the plan
  std::string label;
  std::string attachment_id;
  PlanSourceKind kind = PlanSourceKind::Markdown;
  std::string event_profile;
  bool operator==(const PlanSource&) const = default;
};

// Read through its wire form, which fills in a source kind or observation
// state that the daemon left out or wrote in a form this version does not know.
struct RoomPlan {
  ChatId chat_id;
  std::optional<PlanSource> source; // none: no plan attached
  std::optional<PlanContent> cache;
  std::string last_error;
  LiveSourceState live_source_state = LiveSourceState::Snapshot;
  std::string watch_error;
  NodeOverlay overlay;
  std::int64_t updated_at = 0;
  std::uint32_t doc_rev = 0;
  bool operator==(const RoomPlan&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::PlanContent)
ZEL_JSON_DECLARE(zel::domain::NodeStatus)
ZEL_JSON_DECLARE(zel::domain::NodeState)
ZEL_JSON_DECLARE(zel::domain::NodeOverlay)
ZEL_JSON_DECLARE(zel::domain::PlanSourceKind)
ZEL_JSON_DECLARE(zel::domain::LiveSourceState)
ZEL_JSON_DECLARE(zel::domain::PlanSource)
ZEL_JSON_DECLARE(zel::domain::RoomPlan)
