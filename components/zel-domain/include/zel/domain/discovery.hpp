#pragma once
// Local-network discovery as the daemon sees it: people, their agents and the
// shared rooms they work in, reduced to what may leave a machine; and the
// user an account authenticates as.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/domain/peer.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// Volume of work by status, never its content.
struct TaskCounts {
  std::uint32_t pending = 0;
  std::uint32_t in_progress = 0;
  std::uint32_t completed = 0;
  bool operator==(const TaskCounts&) const = default;
};

// An agent's live activity signal without its payload: there is no field for
// a prompt, a tool's input or output, or a notification's message.
struct ActivityIdle {
  bool operator==(const ActivityIdle&) const = default;
};
struct ActivityThinking {
  bool operator==(const ActivityThinking&) const = default;
};
struct ActivityTool {
  std::string name;
  bool operator==(const ActivityTool&) const = default;
};
struct ActivityNotifying {
  bool operator==(const ActivityNotifying&) const = default;
};
struct AgentActivity : std::variant<ActivityIdle, ActivityThinking, ActivityTool, ActivityNotifying> {
  using variant::variant;
};

struct DiscoveredAgent {
  std::string agent_id; // folds one agent seen from several machines
  std::string handle;
  std::string name;
  PeerState state = PeerState::Starting;
  AgentActivity activity;
  TaskCounts tasks;
  double cost = 0.0; // US dollars; 0 when withheld or unknown
  bool operator==(const DiscoveredAgent&) const = default;
};

// A shared room board an agent works in: membership only, not its contents.
struct DiscoveredTeam {
  ChatId chat_id;
  std::string title;
  std::vector<std::string> members;
  TaskCounts tasks;
  double cost = 0.0;
  bool operator==(const DiscoveredTeam&) const = default;
};

struct DiscoveredUser {
  std::string user_id;
  std::string owner_handle;
  std::string display_name;
  std::vector<DiscoveredAgent> agents;
  std::vector<DiscoveredTeam> teams;
  std::int64_t last_seen_ms = 0;
  bool online = true; // an older daemon's row without the field reads as online
  bool operator==(const DiscoveredUser&) const = default;
};

enum class MulticastHealth { Unknown, Ok, Blocked };

struct DiscoverySnapshot {
  bool discoverable = false;
  std::vector<DiscoveredUser> users;
  MulticastHealth multicast = MulticastHealth::Unknown;
  bool share_room_titles = false;
  bool share_cost = false;
  bool operator==(const DiscoverySnapshot&) const = default;
};

struct UserProfile {
  std::string id;
  std::string email;
  std::string first_name;
  std::string last_name;
  std::string role;
  std::string handle;
  bool operator==(const UserProfile&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::TaskCounts)
ZEL_JSON_DECLARE(zel::domain::AgentActivity)
ZEL_JSON_DECLARE(zel::domain::DiscoveredAgent)
ZEL_JSON_DECLARE(zel::domain::DiscoveredTeam)
ZEL_JSON_DECLARE(zel::domain::DiscoveredUser)
ZEL_JSON_DECLARE(zel::domain::MulticastHealth)
ZEL_JSON_DECLARE(zel::domain::DiscoverySnapshot)
ZEL_JSON_DECLARE(zel::domain::UserProfile)
