// The stored snapshot: how it changes between transactions and how each
// change reaches the page.
#include "zel/desktop/integration_setup/integration_setup.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/analytics.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/platform/utf8.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zel::desktop {

namespace {

AppState& app_state(Core& core) {
  auto state = core.state();
  if (!state) {
    std::fputs("#state() called before manage() for zel::desktop::AppState\n", stderr);
    fatal_error("#state() called before manage() for zel::desktop::AppState");
  }
  return *state;
}

void remove_component(std::vector<IntegrationFailure>& failures, std::string_view component) {
  std::erase_if(failures, [&](const IntegrationFailure& f) { return f.component == component; });
}

void append_record_failure(IntegrationSetupSnapshot& snapshot) {
  if (auto error = load_integration_install_record(snapshot))
    snapshot.failures.push_back({"record", *error, "Retry the integration from Settings."});
}

IntegrationOperation operation_for(IntegrationDesiredState desired) {
  return desired == IntegrationDesiredState::Enabled ? IntegrationOperation::Enabling
                                                     : IntegrationOperation::Disabling;
}

} // namespace

void mark_operation(IntegrationSetupSnapshot& snapshot, const TransactionRequest& request) {
  snapshot.busy = true;
  for (auto& row : snapshot.providers) {
    row.operation = std::visit(
        [&](const auto& r) -> IntegrationOperation {
          using R = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<R, request::Probe>) {
            return IntegrationOperation::Detecting;
          } else if constexpr (std::is_same_v<R, request::CompletePicker>) {
            auto it = r.decisions.find(row.provider);
            return it == r.decisions.end() ? IntegrationOperation::Idle : operation_for(it->second);
          } else if constexpr (std::is_same_v<R, request::SetProvider>) {
            return r.provider == row.provider ? operation_for(r.desired) : IntegrationOperation::Idle;
          } else {
            return r.provider == row.provider ? IntegrationOperation::Retrying : IntegrationOperation::Idle;
          }
        },
        request);
  }
}

void record_transaction_failure(IntegrationSetupSnapshot& snapshot, const std::string& component,
                                const std::string& reason) {
  snapshot.busy = false;
  remove_component(snapshot.failures, component);
  snapshot.failures.push_back({component, reason, "Zel could not finish automatic integration maintenance."});
}

void integration_update_blocked_failure(IntegrationSetupSnapshot& snapshot,
                                        const ManagedCliOutcome& outcome) {
  remove_component(snapshot.failures, "cli");
  snapshot.cli = ManagedCliStatus{};
  if (!outcome) {
    IntegrationFailure failure{"cli", outcome.error(),
                               "Zel-managed coding-agent integrations cannot update."};
    snapshot.cli.failure = failure;
    snapshot.failures.push_back(std::move(failure));
    return;
  }
  snapshot.cli.ready = true;
  if (!outcome->on_path) {
    // The directory that holds the managed command, shown as text.
    const std::string dir = platform::utf8_lossy(outcome->path.parent_path().native());
    snapshot.cli.terminal_shadowing =
        "Your terminal may not search " + dir + ". Zel-managed integrations still use this app's command.";
  }
}

std::optional<std::string> load_integration_install_record(IntegrationSetupSnapshot& snapshot) {
  auto dir = install_state::install_state_dir();
  if (!dir) return std::string("install-state directory could not be resolved");
  auto record = install_state::read_integration_install_record(*dir);
  if (!record) return record.error().text();
  snapshot.install_record_revision = static_cast<double>(record->install_record_revision);
  return std::nullopt;
}

void apply_cli_removal(IntegrationSetupSnapshot& snapshot, const std::expected<void, std::string>& removal) {
  remove_component(snapshot.failures, "cli");
  if (!removal) {
    IntegrationFailure failure{"cli", removal.error(), "Zel could not remove the managed command."};
    snapshot.cli.failure = failure;
    snapshot.failures.push_back(std::move(failure));
    return;
  }
  snapshot.cli = ManagedCliStatus{};
}

IntegrationSetupSnapshot integration_setup_snapshot(Core& core) {
  return app_state(core).integration_setup.get();
}

void emit_integration_setup_event(Core& core, IntegrationSetupSnapshot snapshot) {
  app_state(core).integration_setup.with([&](IntegrationSetupSnapshot& stored) {
    snapshot.snapshot_revision = stored.snapshot_revision + 1.0;
    stored = snapshot;
  });
  core.events().emit(IntegrationSetupEvent{std::move(snapshot)});
}

void store_integration_snapshot(Core& core, const TransactionRequest& request) {
  auto snapshot = integration_setup_snapshot(core);
  mark_operation(snapshot, request);
  emit_integration_setup_event(core, std::move(snapshot));
}

void report_integration_transaction_failure(Core& core, const std::string& component,
                                            const std::string& reason) {
  log_warn(kIntegrationTarget, "integration transaction failed",
           {{"component", component}, {"reason", reason}});
  auto snapshot = integration_setup_snapshot(core);
  record_transaction_failure(snapshot, component, reason);
  emit_integration_setup_event(core, std::move(snapshot));
}

void publish_integration_failure(Core& core, const ManagedCliOutcome& outcome) {
  auto snapshot = integration_setup_snapshot(core);
  integration_update_blocked_failure(snapshot, outcome);
  append_record_failure(snapshot);
  emit_integration_setup_event(core, std::move(snapshot));
}

void publish_cli_removal_failure(Core& core, const std::expected<void, std::string>& removal) {
  auto snapshot = integration_setup_snapshot(core);
  apply_cli_removal(snapshot, removal);
  append_record_failure(snapshot);
  emit_integration_setup_event(core, std::move(snapshot));
}

} // namespace zel::desktop
