#pragma once
// The desktop's side of integration setup: every change is one `zel
// integration reconcile` child run; its answer becomes the snapshot that is
// stored in the application state and pushed to the page.

#include "zel/desktop/cli_install/managed_cli_outcome.hpp"
#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/records/integration_records.hpp"
#include "zel/install_state/store.hpp"

#include <boost/asio/awaitable.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zel::desktop {

class Core;

// Where integration setup finds its outside pieces: the context of the
// integration command family, read from the core by the commands and by the
// reconciliation tasks. Without the family there is no `zel` to run.
struct IntegrationEnvironment {
  // The `zel` tool shipped beside the executable.
  std::function<std::optional<std::filesystem::path>()> find_zel;
  // The Claude Code plug-in marketplace shipped with the desktop, passed as --claude-source.
  std::function<std::optional<std::filesystem::path>()> claude_source;
  // The managed `zel` maintenance that the busy recovery step reruns; none: no rerun.
  std::function<ManagedCliOutcome()> maintain_managed_cli;
};
// The shipped `zel` beside the executable; no plug-in source, no maintenance.
IntegrationEnvironment default_integration_environment();

inline constexpr std::string_view kIntegrationTarget = "zel_desktop::integration_setup";

// ---- from answer to snapshot ---------------------------------------------------

// The page's view of the tool's observed value for one provider.
IntegrationObservedState observed_state_from_answer(const json::Value& observed);
ProviderIntegrationStatus provider_status_from_answer_row(const TransactionProviderRow& row);
// Whether a pending picker claim is this desktop's: same pid, start within 2,500 ms.
bool claim_is_ours(const install_state::PickerClaim& claim, const install_state::ProcessStartProbe& identity);
// A lock failure the tool says may pass.
bool answer_reports_contention(const TransactionResponse& answer);
IntegrationSetupSnapshot snapshot_from_answer(const TransactionResponse& answer,
                                              const IntegrationSetupSnapshot& stored,
                                              const install_state::ProcessStartProbe& identity);
// The managed tool failed only because the install state was busy.
bool integration_busy_check(const IntegrationSetupSnapshot& snapshot);

// A new owner for this launch, or none when the process identity is unknown.
std::optional<ClaimOwner> current_picker_claim_owner();

// ---- changes of a snapshot -----------------------------------------------------

void mark_operation(IntegrationSetupSnapshot& snapshot, const TransactionRequest& request);
void record_transaction_failure(IntegrationSetupSnapshot& snapshot, const std::string& component,
                                const std::string& reason);
void integration_update_blocked_failure(IntegrationSetupSnapshot& snapshot, const ManagedCliOutcome& outcome);
// Refreshes the install-record revision from the file; the failure's text otherwise.
std::optional<std::string> load_integration_install_record(IntegrationSetupSnapshot& snapshot);
void apply_cli_removal(IntegrationSetupSnapshot& snapshot, const std::expected<void, std::string>& removal);

// ---- the stored snapshot and its publication ------------------------------------

IntegrationSetupSnapshot integration_setup_snapshot(Core& core);
// Stores with the next revision, then emits `integration-setup-event`.
void emit_integration_setup_event(Core& core, IntegrationSetupSnapshot snapshot);
void store_integration_snapshot(Core& core, const TransactionRequest& request);
void report_integration_transaction_failure(Core& core, const std::string& component,
                                            const std::string& reason);
void publish_integration_failure(Core& core, const ManagedCliOutcome& outcome);
void publish_cli_removal_failure(Core& core, const std::expected<void, std::string>& removal);

// ---- transactions and the tasks around them ------------------------------------

// The tool's arguments for one request.
std::vector<std::string>
integration_transaction_args(const TransactionRequest& request,
                             const std::optional<std::filesystem::path>& claude_source);
using TransactionOutcome = std::expected<std::pair<IntegrationSetupSnapshot, bool>, std::string>;
// Blocking: runs the tool once and maps its answer (the flag: lock contention).
TransactionOutcome run_integration_transaction(Core& core, const TransactionRequest& request);
// On the blocking pool, with one retry 250 ms after contention.
boost::asio::awaitable<TransactionOutcome> run_integration_transaction_with_retry(Core& core,
                                                                                  TransactionRequest request);
// Marks, runs, publishes; the stored snapshot afterwards, or the failure text.
boost::asio::awaitable<std::expected<IntegrationSetupSnapshot, std::string>>
run_integration_operation(Core& core, TransactionRequest request);

boost::asio::awaitable<void> launch_integration_reconciliation(Core& core);
boost::asio::awaitable<void> account_integration_reconciliation(Core& core);
void spawn_account_integration_reconciliation(Core& core);
boost::asio::awaitable<void> fresh_integration_probe(Core& core);

// The four integration commands, working with `environment`.
CommandFamily integration_command_family(IntegrationEnvironment environment);

} // namespace zel::desktop
