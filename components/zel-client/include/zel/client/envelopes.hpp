#pragma once
// Reply envelopes of the handshake, of failed requests, of replies without a
// value, and of the account, log, experiment, discovery, notification
// preference, reconciliation and update routes. Each is read from a whole reply body by its codec declaration
// (unknown keys skipped, the array form in field order).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/contract/kickoff.hpp"
#include "zel/contract/log.hpp"
#include "zel/contract/runtime_probe.hpp"
#include "zel/domain/account.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/domain/discovery.hpp"
#include "zel/domain/experiment.hpp"
#include "zel/domain/reconcile.hpp"
#include "zel/domain/update.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

// The daemon's error body.
struct ErrorResp {
  std::string error;
  friend bool operator==(const ErrorResp&, const ErrorResp&) = default;
};

// The reply of GET /v1/ping. A reply without `wire` is a daemon from before
// the wire handshake (wire 0).
struct PingResp {
  std::string version;
  std::optional<std::string> executable;
  std::optional<domain::UpdateStatus> update;
  std::uint32_t wire = 0;
  friend bool operator==(const PingResp&, const PingResp&) = default;
};

// Any JSON object (its keys ignored) or the empty array.
struct OkResp {
  friend bool operator==(const OkResp&, const OkResp&) = default;
};

struct LogConfigResp {
  contract::LogConfig config;
};

struct LogTailResp {
  contract::LogTail tail;
};

struct AccountsResp {
  std::vector<domain::AccountInfo> accounts;
};

struct DeploymentStatusResp {
  domain::DeploymentStatus status;
};

struct WhoamiResp {
  domain::UserProfile user;
};

struct DiscoveredResp {
  domain::DiscoverySnapshot snapshot;
};

struct NotificationPreferencesResp {
  domain::NotificationPreferences preferences;
};

struct ExperimentsResp {
  domain::ExperimentsSnapshot snapshot;
};

struct ExperimentResp {
  domain::ExperimentInfo experiment;
};

struct ReconcileResp {
  std::vector<domain::ReconcileRow> rows;
};

struct UpdateResp {
  domain::UpdateStatus update;
};

// Replies of two operations under their own deadline.
struct KickoffWorkResp {
  contract::KickoffOutcome outcome;
};

struct RuntimeProbeResp {
  contract::RuntimeProbeResult result;
};

// Reads an ErrorResp; nothing when the body does not read as one.
std::optional<ErrorResp> read_error_resp(std::string_view body);

} // namespace zel::client

ZEL_JSON_DECLARE(zel::client::ErrorResp)
ZEL_JSON_DECLARE(zel::client::PingResp)
ZEL_JSON_DECLARE(zel::client::OkResp)
ZEL_JSON_DECLARE(zel::client::LogConfigResp)
ZEL_JSON_DECLARE(zel::client::LogTailResp)
ZEL_JSON_DECLARE(zel::client::AccountsResp)
ZEL_JSON_DECLARE(zel::client::DeploymentStatusResp)
ZEL_JSON_DECLARE(zel::client::WhoamiResp)
ZEL_JSON_DECLARE(zel::client::DiscoveredResp)
ZEL_JSON_DECLARE(zel::client::NotificationPreferencesResp)
ZEL_JSON_DECLARE(zel::client::ExperimentsResp)
ZEL_JSON_DECLARE(zel::client::ExperimentResp)
ZEL_JSON_DECLARE(zel::client::ReconcileResp)
ZEL_JSON_DECLARE(zel::client::UpdateResp)
ZEL_JSON_DECLARE(zel::client::KickoffWorkResp)
ZEL_JSON_DECLARE(zel::client::RuntimeProbeResp)
