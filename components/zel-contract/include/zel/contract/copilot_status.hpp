#pragma once
// The Copilot status report that `zel copilot status --json` prints, with its
// bridge section. The desktop reads it whole and forwards it unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/domain/peer.hpp"
#include "zel/domain/status.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract::copilot {

struct CopilotCliStatus {
  bool installed = false;
  std::string remedy;
  bool operator==(const CopilotCliStatus&) const = default;
};

struct CopilotExperimentalStatus {
  bool enabled = false;
  std::string path;
  std::string error;
  std::string remedy;
  bool operator==(const CopilotExperimentalStatus&) const = default;
};

struct CopilotAssetStatus {
  bool installed = false;
  std::string path;
  std::string version;
  std::string expected_version;
  bool stale = false;
  std::string remedy;
  bool operator==(const CopilotAssetStatus&) const = default;
};

// Read leniently: any state this build does not know becomes Unknown.
enum class CopilotBridgeState {
  Disconnected,
  ConnectedIdle,
  ConnectedPending,
  Error,
  DaemonUnavailable,
  Unknown
};

struct CopilotBindingMatch {
  std::string profile;
  std::string scope;
  std::string handle;
  std::string host_session;
  std::string room;
  std::string provider;
  domain::SessionBinding binding = domain::SessionBinding::Detached;
  domain::SessionPresence presence = domain::SessionPresence::Unknown;
  bool running = false;
  domain::PeerState state = domain::PeerState::Starting;
  std::string warning;
  bool operator==(const CopilotBindingMatch&) const = default;
};

struct CopilotBindingSingle {
  CopilotBindingMatch match;
  bool operator==(const CopilotBindingSingle&) const = default;
};

struct CopilotBindingAmbiguous {
  bool ambiguous = false;
  std::vector<CopilotBindingMatch> matches;
  bool operator==(const CopilotBindingAmbiguous&) const = default;
};

// Untagged: a single match is written as the match object itself.
struct CopilotBindingReport : std::variant<CopilotBindingSingle, CopilotBindingAmbiguous> {
  using variant::variant;
};

struct CopilotBridgeReport {
  bool ok = false;
  std::string provider;
  std::string session_id;
  CopilotBridgeState state = CopilotBridgeState::Unknown;
  std::uint64_t generation = 0;
  std::uint64_t pending_deliveries = 0;
  std::string last_error;
  std::string detail;
  std::string error;
  std::string remedy;
  std::optional<CopilotBindingReport> binding;
  bool operator==(const CopilotBridgeReport&) const = default;
};

struct CopilotStatusReport {
  CopilotCliStatus copilot_cli;
  CopilotExperimentalStatus experimental;
  CopilotAssetStatus extension;
  CopilotAssetStatus skill;
  CopilotBridgeReport bridge;
  bool operator==(const CopilotStatusReport&) const = default;
};

} // namespace zel::contract::copilot

ZEL_JSON_DECLARE(zel::contract::copilot::CopilotCliStatus)
ZEL_JSON_DECLARE(zel::contract::copilot::CopilotExperimentalStatus)
ZEL_JSON_DECLARE(zel::contract::copilot::CopilotAssetStatus)
ZEL_JSON_DECLARE(zel::contract::copilot::CopilotBridgeState)
ZEL_JSON_DECLARE(zel::contract::copilot::CopilotBindingMatch)
ZEL_JSON_DECLARE(zel::contract::copilot::CopilotBindingReport)
ZEL_JSON_DECLARE(zel::contract::copilot::CopilotBridgeReport)
ZEL_JSON_DECLARE(zel::contract::copilot::CopilotStatusReport)
