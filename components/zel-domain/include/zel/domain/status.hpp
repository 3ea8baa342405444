#pragma once
// Control views of local peers and their host sessions, as the daemon reports them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/host_session.hpp"
#include "zel/domain/peer.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

enum class SessionPresence { Live, Disconnected, Dormant, Unknown };

enum class SessionBinding { Bound, Detached };

struct HostSessionView {
  std::string id;
  std::string room;
  std::string provider;
  std::string agent_session_id;
  std::string runtime_template_id;
  std::int32_t host_pid = 0;
  HostRuntimeConfig runtime;
  SessionPresence presence = SessionPresence::Unknown;
  SessionBinding binding = SessionBinding::Detached;
  std::optional<std::int64_t> last_activity_at;
  bool operator==(const HostSessionView&) const = default;
};

struct PeerView {
  std::string scope;
  std::string profile;
  std::string cwd;
  std::string agent_id;
  std::string agent_name;
  std::string handle;
  std::string host;
  std::int64_t started_at = 0;
  std::vector<HostSessionView> host_sessions;
  std::optional<IdentityClass> identity_class;
  bool operator==(const PeerView&) const = default;
};

struct PeerStatus {
  PeerView peer;
  PeerState state = PeerState::Starting;
  bool running = false;
  std::string warning;
  bool operator==(const PeerStatus&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::SessionPresence)
ZEL_JSON_DECLARE(zel::domain::SessionBinding)
ZEL_JSON_DECLARE(zel::domain::HostSessionView)
ZEL_JSON_DECLARE(zel::domain::PeerView)
ZEL_JSON_DECLARE(zel::domain::PeerStatus)
