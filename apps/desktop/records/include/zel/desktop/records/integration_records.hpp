#pragma once
// Records of integration setup: the page's view (snapshot and its parts, the
// picker decision), the request the desktop sends the `zel` tool and the
// answer it reads back.

#include "zel/desktop/records/wrapper_event.hpp"
#include "zel/install_state/records.hpp"
#include "zel/json/codec.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zel::desktop {

// ---- the page's view ---------------------------------------------------------

enum class IntegrationProvider { Claude, Copilot, Codex };
enum class IntegrationDesiredState { Enabled, Disabled };
enum class IntegrationOperation { Idle, Detecting, Enabling, Updating, Disabling, Retrying };

struct IntegrationFailure {
  std::string component;
  std::string reason;
  std::string consequence;
  bool operator==(const IntegrationFailure&) const = default;
};

namespace first_scan {
struct Unscanned {
  bool operator==(const Unscanned&) const = default;
};
struct PendingChoice {
  std::string claim_id;
  std::string launch_nonce;
  std::vector<IntegrationProvider> providers;
  bool operator==(const PendingChoice&) const = default;
};
struct Complete {
  bool operator==(const Complete&) const = default;
};
} // namespace first_scan
struct FirstScanStatus
    : std::variant<first_scan::Unscanned, first_scan::PendingChoice, first_scan::Complete> {
  using variant::variant;
};

struct ManagedCliStatus {
  bool ready = false;
  std::optional<IntegrationFailure> failure;
  std::optional<std::string> terminal_shadowing;
  bool operator==(const ManagedCliStatus&) const = default;
};

namespace observed {
struct HostMissing {
  bool operator==(const HostMissing&) const = default;
};
struct Missing {
  bool operator==(const Missing&) const = default;
};
struct Ready {
  std::optional<std::string> version;
  bool operator==(const Ready&) const = default;
};
struct NeedsUpdate {
  std::optional<std::string> installed;
  std::optional<std::string> bundled;
  bool operator==(const NeedsUpdate&) const = default;
};
struct InactiveCache {
  std::optional<std::string> version;
  bool operator==(const InactiveCache&) const = default;
};
struct Conflict {
  std::string reason;
  bool operator==(const Conflict&) const = default;
};
struct Unknown {
  std::string reason;
  bool operator==(const Unknown&) const = default;
};
} // namespace observed
struct IntegrationObservedState
    : std::variant<observed::HostMissing, observed::Missing, observed::Ready, observed::NeedsUpdate,
                   observed::InactiveCache, observed::Conflict, observed::Unknown> {
  using variant::variant;
};

struct ProviderIntegrationStatus {
  IntegrationProvider provider = IntegrationProvider::Claude;
  bool detected = false;
  std::optional<IntegrationDesiredState> desired;
  IntegrationObservedState observed = observed::Missing{};
  IntegrationOperation operation = IntegrationOperation::Idle;
  std::optional<IntegrationFailure> failure;
  bool reload_required = false;
  bool managed = false;
  bool operator==(const ProviderIntegrationStatus&) const = default;
};

struct IntegrationSetupSnapshot {
  double snapshot_revision = 0;
  double install_record_revision = 0;
  FirstScanStatus first_scan = first_scan::Unscanned{};
  ManagedCliStatus cli;
  std::vector<ProviderIntegrationStatus> providers;
  std::optional<IntegrationProvider> pending_later_provider;
  std::vector<IntegrationFailure> failures;
  bool busy = false;
  bool operator==(const IntegrationSetupSnapshot&) const = default;
};

struct IntegrationProviderDecision {
  IntegrationProvider provider = IntegrationProvider::Claude;
  IntegrationDesiredState desired = IntegrationDesiredState::Enabled;
  bool operator==(const IntegrationProviderDecision&) const = default;
};

// "claude", "copilot", "codex".
std::string_view provider_wire_name(IntegrationProvider provider);

// ---- the request -------------------------------------------------------------

// The desktop launch that asks to hold the provider picker.
struct ClaimOwner {
  std::string claim_id;
  std::string launch_nonce;
  std::uint32_t pid = 0;
  std::int64_t process_start_ms = 0;
  bool operator==(const ClaimOwner&) const = default;
};

namespace request {
struct Probe {
  bool claim_picker = false;
  std::optional<ClaimOwner> claim_owner;
  bool operator==(const Probe&) const = default;
};
struct CompletePicker {
  std::uint64_t expected_revision = 0;
  std::string claim_id;
  std::string launch_nonce;
  std::map<IntegrationProvider, IntegrationDesiredState> decisions;
  bool operator==(const CompletePicker&) const = default;
};
struct SetProvider {
  std::uint64_t expected_revision = 0;
  IntegrationProvider provider = IntegrationProvider::Claude;
  IntegrationDesiredState desired = IntegrationDesiredState::Enabled;
  bool operator==(const SetProvider&) const = default;
};
struct Retry {
  std::uint64_t expected_revision = 0;
  std::optional<IntegrationProvider> provider;
  bool operator==(const Retry&) const = default;
};
} // namespace request
struct TransactionRequest
    : std::variant<request::Probe, request::CompletePicker, request::SetProvider, request::Retry> {
  using variant::variant;
};

// ---- the answer --------------------------------------------------------------

enum class TransactionProviderOperation { Probe, Install, Update, Uninstall, Skipped };

struct TransactionProviderFailure {
  std::string message;
  std::string remedy;
  bool operator==(const TransactionProviderFailure&) const = default;
};

struct TransactionTopFailure {
  std::string kind;
  std::string message;
  bool retryable = false;
  bool operator==(const TransactionTopFailure&) const = default;
};

struct TransactionProviderRow {
  install_state::ProviderKey provider = install_state::ProviderKey::Claude;
  bool detected = false;
  install_state::ProviderDesiredState desired = install_state::ProviderDesiredState::Undecided;
  json::Value observed; // held whole, null included
  TransactionProviderOperation operation = TransactionProviderOperation::Probe;
  std::optional<TransactionProviderFailure> failure;
  bool reload_required = false;
  std::optional<install_state::ProviderOwnership> ownership;
  bool operator==(const TransactionProviderRow&) const = default;
};

struct TransactionResponse {
  std::uint64_t install_record_revision = 0;
  install_state::FirstScanState first_scan = install_state::FirstScanUnscanned{};
  std::vector<TransactionProviderRow> providers;
  std::optional<TransactionTopFailure> failure;
  bool operator==(const TransactionResponse&) const = default;
};

// The payload of `integration-setup-event`: the snapshot itself, written with
// no wrapping, described under a name of its own.
struct IntegrationSetupEvent {
  IntegrationSetupSnapshot snapshot;
  bool operator==(const IntegrationSetupEvent&) const = default;
};

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::IntegrationProvider)
ZEL_JSON_DECLARE(zel::desktop::IntegrationDesiredState)
ZEL_JSON_DECLARE(zel::desktop::IntegrationOperation)
ZEL_JSON_DECLARE(zel::desktop::IntegrationFailure)
ZEL_JSON_DECLARE(zel::desktop::FirstScanStatus)
ZEL_JSON_DECLARE(zel::desktop::ManagedCliStatus)
ZEL_JSON_DECLARE(zel::desktop::IntegrationObservedState)
ZEL_JSON_DECLARE(zel::desktop::ProviderIntegrationStatus)
ZEL_JSON_DECLARE(zel::desktop::IntegrationSetupSnapshot)
ZEL_JSON_DECLARE(zel::desktop::IntegrationProviderDecision)
ZEL_JSON_DECLARE(zel::desktop::ClaimOwner)
ZEL_JSON_DECLARE(zel::desktop::TransactionRequest)
ZEL_JSON_DECLARE(zel::desktop::TransactionProviderOperation)
ZEL_JSON_DECLARE(zel::desktop::TransactionProviderFailure)
ZEL_JSON_DECLARE(zel::desktop::TransactionTopFailure)
ZEL_JSON_DECLARE(zel::desktop::TransactionProviderRow)
ZEL_JSON_DECLARE(zel::desktop::TransactionResponse)

// The event reads and writes as its snapshot; its description is another name
// for the snapshot's, with no doc text.
namespace zel::json {
namespace event_docs {
inline constexpr char kIntegrationSetupEvent[] = "IntegrationSetupEvent";
inline constexpr char kIntegrationSetupEventDoc[] = "";
} // namespace event_docs

template <>
struct Codec<zel::desktop::IntegrationSetupEvent>
    : WrapperEventCodec<zel::desktop::IntegrationSetupEvent, &zel::desktop::IntegrationSetupEvent::snapshot,
                        event_docs::kIntegrationSetupEvent, event_docs::kIntegrationSetupEventDoc> {};
} // namespace zel::json
