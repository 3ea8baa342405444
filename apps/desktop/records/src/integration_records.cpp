#include "zel/desktop/records/integration_records.hpp"

#include "zel/json/define.hpp"
#include "zel/json/enum_map.hpp"
#include "zel/json/registry.hpp"

using namespace zel::json;
using namespace zel::desktop;

namespace {
constexpr const char* kView = "zel_desktop::integration_setup";
constexpr const char* kWire = "zel_desktop::integration_setup::transaction";
} // namespace

ZEL_JSON_DEFINE(IntegrationProvider,
                unit_enum<Self>("IntegrationProvider", kView)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Claude, "Claude"), variant(Self::Copilot, "Copilot"),
                              variant(Self::Codex, "Codex")))

ZEL_JSON_DEFINE(IntegrationDesiredState,
                unit_enum<Self>("IntegrationDesiredState", kView)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Enabled, "Enabled"), variant(Self::Disabled, "Disabled")))

ZEL_JSON_DEFINE(IntegrationOperation,
                unit_enum<Self>("IntegrationOperation", kView)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Idle, "Idle"), variant(Self::Detecting, "Detecting"),
                              variant(Self::Enabling, "Enabling"), variant(Self::Updating, "Updating"),
                              variant(Self::Disabling, "Disabling"), variant(Self::Retrying, "Retrying")))

ZEL_JSON_DEFINE(IntegrationFailure,
                record<Self>("IntegrationFailure", kView)
                    .fields(field("component", &Self::component), field("reason", &Self::reason),
                            field("consequence", &Self::consequence)))

ZEL_JSON_DEFINE(FirstScanStatus,
                tagged_enum<Self>("FirstScanStatus", kView)
                    .tag("kind")
                    .rename_all(Rename::CamelCase)
                    .variants(unit_variant<first_scan::Unscanned>("Unscanned"),
                              struct_variant<first_scan::PendingChoice>(
                                  "PendingChoice", field("claim_id", &first_scan::PendingChoice::claim_id),
                                  field("launch_nonce", &first_scan::PendingChoice::launch_nonce),
                                  field("providers", &first_scan::PendingChoice::providers)),
                              unit_variant<first_scan::Complete>("Complete")))

ZEL_JSON_DEFINE(ManagedCliStatus, record<Self>("ManagedCliStatus", kView)
                                      .fields(field("ready", &Self::ready), field("failure", &Self::failure),
                                              field("terminal_shadowing", &Self::terminal_shadowing)))

ZEL_JSON_DEFINE(
    IntegrationObservedState,
    tagged_enum<Self>("IntegrationObservedState", kView)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            unit_variant<observed::HostMissing>("HostMissing"), unit_variant<observed::Missing>("Missing"),
            struct_variant<observed::Ready>("Ready", field("version", &observed::Ready::version)),
            struct_variant<observed::NeedsUpdate>("NeedsUpdate",
                                                  field("installed", &observed::NeedsUpdate::installed),
                                                  field("bundled", &observed::NeedsUpdate::bundled)),
            struct_variant<observed::InactiveCache>("InactiveCache",
                                                    field("version", &observed::InactiveCache::version)),
            struct_variant<observed::Conflict>("Conflict", field("reason", &observed::Conflict::reason)),
            struct_variant<observed::Unknown>("Unknown", field("reason", &observed::Unknown::reason))))

ZEL_JSON_DEFINE(ProviderIntegrationStatus,
                record<Self>("ProviderIntegrationStatus", kView)
                    .fields(field("provider", &Self::provider), field("detected", &Self::detected),
                            field("desired", &Self::desired), field("observed", &Self::observed),
                            field("operation", &Self::operation), field("failure", &Self::failure),
                            field("reload_required", &Self::reload_required),
                            field("managed", &Self::managed)))

ZEL_JSON_DEFINE(IntegrationSetupSnapshot,
                record<Self>("IntegrationSetupSnapshot", kView)
                    .fields(field("snapshot_revision", &Self::snapshot_revision),
                            field("install_record_revision", &Self::install_record_revision),
                            field("first_scan", &Self::first_scan), field("cli", &Self::cli),
                            field("providers", &Self::providers),
                            field("pending_later_provider", &Self::pending_later_provider),
                            field("failures", &Self::failures), field("busy", &Self::busy)))

ZEL_JSON_DEFINE(IntegrationProviderDecision,
                record<Self>("IntegrationProviderDecision", "zel_desktop::commands")
                    .fields(field("provider", &Self::provider), field("desired", &Self::desired)))

ZEL_JSON_DEFINE(ClaimOwner,
                record<Self>("ClaimOwner", kWire)
                    .fields(field("claim_id", &Self::claim_id), field("launch_nonce", &Self::launch_nonce),
                            field("pid", &Self::pid), field("process_start_ms", &Self::process_start_ms)))

ZEL_JSON_DEFINE(
    TransactionRequest,
    tagged_enum<Self>("TransactionRequest", kWire)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            struct_variant<request::Probe>("Probe", field("claim_picker", &request::Probe::claim_picker),
                                           field("claim_owner", &request::Probe::claim_owner)),
            struct_variant<request::CompletePicker>(
                "CompletePicker", field("expected_revision", &request::CompletePicker::expected_revision),
                field("claim_id", &request::CompletePicker::claim_id),
                field("launch_nonce", &request::CompletePicker::launch_nonce),
                field("decisions", &request::CompletePicker::decisions)
                    .via<EnumKeyedMap<IntegrationProvider, IntegrationDesiredState>>()),
            struct_variant<request::SetProvider>(
                "SetProvider", field("expected_revision", &request::SetProvider::expected_revision),
                field("provider", &request::SetProvider::provider),
                field("desired", &request::SetProvider::desired)),
            struct_variant<request::Retry>("Retry",
                                           field("expected_revision", &request::Retry::expected_revision),
                                           field("provider", &request::Retry::provider))))

ZEL_JSON_DEFINE(TransactionProviderOperation,
                unit_enum<Self>("TransactionProviderOperation", kWire)
                    .rename_all(Rename::Lowercase)
                    .variants(variant(Self::Probe, "Probe"), variant(Self::Install, "Install"),
                              variant(Self::Update, "Update"), variant(Self::Uninstall, "Uninstall"),
                              variant(Self::Skipped, "Skipped")))

ZEL_JSON_DEFINE(TransactionProviderFailure,
                record<Self>("TransactionProviderFailure", kWire)
                    .fields(field("message", &Self::message), field("remedy", &Self::remedy)))

ZEL_JSON_DEFINE(TransactionTopFailure,
                record<Self>("TransactionTopFailure", kWire)
                    .fields(field("kind", &Self::kind), field("message", &Self::message),
                            field("retryable", &Self::retryable)))

ZEL_JSON_DEFINE(TransactionProviderRow,
                record<Self>("TransactionProviderRow", kWire)
                    .rename_all(Rename::CamelCase)
                    .fields(field("provider", &Self::provider), field("detected", &Self::detected),
                            field("desired", &Self::desired), field("observed", &Self::observed),
                            field("operation", &Self::operation), field("failure", &Self::failure),
                            field("reload_required", &Self::reload_required),
                            field("ownership", &Self::ownership)))

ZEL_JSON_DEFINE(TransactionResponse,
                record<Self>("TransactionResponse", kWire)
                    .rename_all(Rename::CamelCase)
                    .fields(field("install_record_revision", &Self::install_record_revision),
                            field("first_scan", &Self::first_scan), field("providers", &Self::providers),
                            field("failure", &Self::failure)))

namespace zel::desktop {

std::string_view provider_wire_name(IntegrationProvider provider) {
  switch (provider) {
  case IntegrationProvider::Claude:
    return "claude";
  case IntegrationProvider::Copilot:
    return "copilot";
  case IntegrationProvider::Codex:
    return "codex";
  }
  return "claude";
}

} // namespace zel::desktop

namespace {
const bool kIntegrationSetupEventRegistered = zel::json::register_type<IntegrationSetupEvent>();
} // namespace
