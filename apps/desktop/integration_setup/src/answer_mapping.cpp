// From the tool's answer to the page's view: rows, observed states, the
// picker claim's owner and the failure list.
#include "zel/desktop/integration_setup/integration_setup.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/platform/uuid.hpp"

#include <cstdlib>

namespace zel::desktop {

namespace {

constexpr std::uint64_t kClaimStartTolerance = 2500;

const json::Value* member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  for (const auto& [k, v] : object.members())
    if (k == key) return &v;
  return nullptr;
}

std::optional<std::string> text_of(const json::Value& object, std::string_view key) {
  const auto* v = member(object, key);
  if (v && v->is_string()) return v->as_string();
  return std::nullopt;
}

bool is_true(const json::Value& object, std::string_view key) {
  const auto* v = member(object, key);
  return v && v->is_bool() && v->as_bool();
}

IntegrationObservedState claude_state(const json::Value& status) {
  const auto kind = text_of(status, "kind");
  if (kind == "ok") return observed::Ready{text_of(status, "version")};
  if (kind == "stale" || kind == "outdated") {
    std::optional<std::string> installed =
        member(status, "installed") ? text_of(status, "installed") : text_of(status, "version");
    return observed::NeedsUpdate{installed, text_of(status, "bundled")};
  }
  if (kind == "missing") return observed::Missing{};
  if (kind == "unknown")
    return observed::Unknown{text_of(status, "reason").value_or("Claude integration state is unknown")};
  if (kind == "hostMissing") return observed::HostMissing{};
  if (kind == "inactiveCache") return observed::InactiveCache{text_of(status, "version")};
  return observed::Unknown{"Claude integration returned an unknown state"};
}

IntegrationObservedState copilot_state(const json::Value& status) {
  static const json::Value none;
  const auto* extension = member(status, "extension");
  const auto* skill = member(status, "skill");
  const json::Value& ext = extension ? *extension : none;
  const json::Value& sk = skill ? *skill : none;
  const auto* skill_installed = member(sk, "installed");
  const bool installed = is_true(ext, "installed") && skill_installed && skill_installed->is_bool() &&
                         skill_installed->as_bool();
  const bool stale = is_true(ext, "stale") || is_true(sk, "stale");
  if (!installed) return observed::Missing{};
  if (stale) return observed::NeedsUpdate{std::nullopt, text_of(status, "version")};
  return observed::Ready{text_of(status, "version")};
}

IntegrationProvider view_provider(install_state::ProviderKey key) {
  switch (key) {
  case install_state::ProviderKey::Claude:
    return IntegrationProvider::Claude;
  case install_state::ProviderKey::Copilot:
    return IntegrationProvider::Copilot;
  case install_state::ProviderKey::Codex:
    return IntegrationProvider::Codex;
  }
  return IntegrationProvider::Claude;
}

} // namespace

IntegrationObservedState observed_state_from_answer(const json::Value& observed) {
  static const json::Value none;
  const auto* status_member = member(observed, "status");
  const json::Value& status = status_member ? *status_member : none;
  const auto kind = text_of(observed, "kind");
  if (kind == "codex")
    return is_true(observed, "detected") ? IntegrationObservedState(observed::Ready{})
                                         : IntegrationObservedState(observed::Missing{});
  if (kind == "claude") return claude_state(status);
  if (kind == "copilot") return copilot_state(status);
  if (kind == "unavailable")
    return observed::Unknown{text_of(observed, "message").value_or("Provider status is unavailable")};
  return observed::Unknown{"Provider returned an unknown state"};
}

ProviderIntegrationStatus provider_status_from_answer_row(const TransactionProviderRow& row) {
  ProviderIntegrationStatus status;
  status.provider = view_provider(row.provider);
  status.detected = row.detected;
  if (row.desired == install_state::ProviderDesiredState::Enabled)
    status.desired = IntegrationDesiredState::Enabled;
  if (row.desired == install_state::ProviderDesiredState::Disabled)
    status.desired = IntegrationDesiredState::Disabled;
  status.observed = observed_state_from_answer(row.observed);
  status.operation = IntegrationOperation::Idle;
  if (row.failure)
    status.failure = IntegrationFailure{std::string(provider_wire_name(status.provider)),
                                        row.failure->message, row.failure->remedy};
  status.reload_required = row.reload_required;
  status.managed = status.provider != IntegrationProvider::Codex && row.ownership &&
                   std::holds_alternative<install_state::OwnershipManaged>(*row.ownership);
  return status;
}

bool claim_is_ours(const install_state::PickerClaim& claim,
                   const install_state::ProcessStartProbe& identity) {
  const auto* live = std::get_if<install_state::ProcessLive>(&identity);
  if (!live || claim.pid != live->pid) return false;
  // The distance in unsigned arithmetic, which cannot overflow.
  const auto a = static_cast<std::uint64_t>(claim.process_start_ms);
  const auto b = static_cast<std::uint64_t>(live->start_ms);
  const std::uint64_t distance = claim.process_start_ms >= live->start_ms ? a - b : b - a;
  return distance <= kClaimStartTolerance;
}

bool answer_reports_contention(const TransactionResponse& answer) {
  return answer.failure && answer.failure->kind == "lock" && answer.failure->retryable;
}

IntegrationSetupSnapshot snapshot_from_answer(const TransactionResponse& answer,
                                              const IntegrationSetupSnapshot& stored,
                                              const install_state::ProcessStartProbe& identity) {
  IntegrationSetupSnapshot snapshot;
  if (std::holds_alternative<install_state::FirstScanComplete>(answer.first_scan)) {
    snapshot.first_scan = first_scan::Complete{};
  } else if (const auto* pending = std::get_if<install_state::FirstScanPendingChoice>(&answer.first_scan);
             pending && claim_is_ours(pending->claim, identity)) {
    first_scan::PendingChoice choice{pending->claim.claim_id, pending->claim.launch_nonce, {}};
    for (auto key : pending->claim.detected_providers)
      choice.providers.push_back(view_provider(key));
    snapshot.first_scan = std::move(choice);
  }
  for (const auto& row : answer.providers)
    snapshot.providers.push_back(provider_status_from_answer_row(row));
  if (std::holds_alternative<first_scan::Complete>(snapshot.first_scan)) {
    for (const auto& row : snapshot.providers) {
      if (row.detected && !row.desired) {
        snapshot.pending_later_provider = row.provider;
        break;
      }
    }
  }
  for (const auto& row : snapshot.providers)
    if (row.failure) snapshot.failures.push_back(*row.failure);
  if (answer.failure)
    snapshot.failures.push_back(
        {answer.failure->kind, answer.failure->message, "Retry the integration from Settings."});
  if (stored.cli.failure) snapshot.failures.push_back(*stored.cli.failure);
  snapshot.cli = stored.cli;
  snapshot.install_record_revision = static_cast<double>(answer.install_record_revision);
  snapshot.snapshot_revision = 0;
  snapshot.busy = false;
  return snapshot;
}

bool integration_busy_check(const IntegrationSetupSnapshot& snapshot) {
  return snapshot.cli.failure && snapshot.cli.failure->reason == install_state::kBusyText;
}

std::optional<ClaimOwner> current_picker_claim_owner() {
  auto identity = install_state::current_process_identity();
  const auto* live = std::get_if<install_state::ProcessLive>(&identity);
  if (!live) {
    log_warn(kIntegrationTarget, "could not establish desktop process identity for picker claim");
    return std::nullopt;
  }
  return ClaimOwner{platform::random_uuid_v4(), platform::random_uuid_v4(), live->pid, live->start_ms};
}

} // namespace zel::desktop
