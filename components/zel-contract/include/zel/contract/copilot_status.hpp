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
enum class CopilotBridgeState { Disconnected, ConnectedIdle, ConnectedPending, Error, DaemonUnavailable, Unknown };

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

struct CopilotBindingAmbiguous {
  bool ambiguous = false;
  std::vector<CopilotBindingMatch> matches;
  bool operator==(const CopilotBindingAmbiguous&) const = default;
};

// Untagged: a single match is written as the match itself.
using CopilotBindingReport = std::variant<CopilotBindingMatch, CopilotBindingAmbiguous>;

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

}  // namespace zel::contract::copilot
