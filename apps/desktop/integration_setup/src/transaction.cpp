// One integration change: the `zel integration reconcile` run, its retry after
// lock contention, and the operations and tasks that publish around it.
#include "zel/desktop/integration_setup/integration_setup.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/cli_install/process_runner.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/domain/account.hpp"
#include "zel/ipc/commands.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>

// g++ 12 takes the sized delete of coroutine frames that await the integration
// lock for a mismatched one. Arguments of awaited calls are named variables:
// its coroutines destroy a temporary with a destructor there twice.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zel::desktop {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kTransactionLimit = 360s;
constexpr auto kContentionPause = 250ms;
// At launch the daemon may have been spawned moments ago and not listen yet.
constexpr auto kDaemonStartWait = 10s;
constexpr auto kDaemonStartStep = 100ms;

asio::awaitable<void> pause(std::chrono::milliseconds duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  co_await timer.async_wait(asio::use_awaitable);
}

asio::awaitable<TransactionOutcome> join_integration_transaction(Core& core, TransactionRequest request,
                                                                 bool retry) {
  auto work = [&core, request = std::move(request)]() { return run_integration_transaction(core, request); };
  auto joined = co_await core.runtime().run_blocking(std::move(work));
  if (!joined)
    co_return std::unexpected(
        (retry ? "joining integration transaction retry: " : "joining integration transaction: ") +
        joined.error());
  co_return std::move(*joined);
}

// Publishes the stored snapshot again with `busy` dropped.
void publish_not_busy(Core& core) {
  auto snapshot = integration_setup_snapshot(core);
  snapshot.busy = false;
  emit_integration_setup_event(core, std::move(snapshot));
}

// Repairs a managed tool status that failed only because the install state was busy.
asio::awaitable<void> busy_recovery_step(Core& core) {
  if (!integration_busy_check(integration_setup_snapshot(core))) co_return;
  auto maintain = core.family_context<IntegrationEnvironment>().maintain_managed_cli;
  if (!maintain) co_return;
  co_await pause(kContentionPause);
  auto work = [maintain]() { return maintain(); };
  auto outcome = co_await core.runtime().run_blocking(std::move(work));
  ManagedCliOutcome published =
      outcome ? *outcome
              : ManagedCliOutcome(std::unexpected("joining managed CLI refresh: " + outcome.error()));
  auto state = core.state();
  auto guard = co_await state->integration_lock.lock();
  publish_integration_failure(core, published);
}

// Started detached, outside the coroutine that asks for it.
void start_fresh_probe(Core& core) {
  core.runtime().spawn(fresh_integration_probe(core));
}

// The daemon's accounts at launch. Setup spawns the daemon without waiting for
// it to listen, so an offline daemon is asked again until it answers or the
// wait is over; any other answer is final.
asio::awaitable<std::expected<std::vector<domain::AccountInfo>, ipc::IpcError>> launch_accounts(Core& core) {
  const auto deadline = std::chrono::steady_clock::now() + kDaemonStartWait;
  auto state = core.state();
  for (;;) {
    auto accounts = co_await ipc::ipc_accounts(*state->client);
    if (accounts || accounts.error().kind() != ipc::IpcErrorKind::DaemonOffline ||
        std::chrono::steady_clock::now() + kDaemonStartStep >= deadline)
      co_return accounts;
    co_await pause(kDaemonStartStep);
  }
}

TransactionRequest probe(std::optional<ClaimOwner> owner) {
  const bool claim = owner.has_value();
  return request::Probe{claim, std::move(owner)};
}

} // namespace

IntegrationEnvironment default_integration_environment() {
  IntegrationEnvironment environment;
  environment.find_zel = [] { return find_bundled_binary("zel", {"zel-desktop", "zeld"}); };
  environment.claude_source = []() -> std::optional<fs::path> { return std::nullopt; };
  return environment;
}

std::vector<std::string> integration_transaction_args(const TransactionRequest& request,
                                                      const std::optional<fs::path>& claude_source) {
  std::vector<std::string> args{"integration", "reconcile", "--request-json", json::to_compact_text(request)};
  if (claude_source) {
    args.emplace_back("--claude-source");
    args.push_back(claude_source->string());
  }
  return args;
}

TransactionOutcome run_integration_transaction(Core& core, const TransactionRequest& request) {
  const auto environment = core.family_context<IntegrationEnvironment>();
  auto zel = environment.find_zel ? environment.find_zel() : std::nullopt;
  if (!zel) return std::unexpected(std::string("The bundled zel CLI was not found in this app build"));
  auto args = integration_transaction_args(request, environment.claude_source ? environment.claude_source()
                                                                              : std::nullopt);
  const auto started = std::chrono::steady_clock::now();
  log_info(kIntegrationTarget, "integration transaction started", {{"request", args[3]}});
  auto output = run_command_captured(zel->string(), args, kTransactionLimit);
  if (!output) return std::unexpected(output.error());
  auto answer = json::from_text<TransactionResponse>(output->stdout_bytes);
  if (!answer)
    return std::unexpected("integration transaction returned invalid JSON: " + answer.error().text());
  const bool contention = answer_reports_contention(*answer);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  log_info(kIntegrationTarget, "integration transaction completed",
           {{"elapsed_ms", std::to_string(elapsed.count())}});
  auto snapshot = snapshot_from_answer(*answer, integration_setup_snapshot(core),
                                       install_state::current_process_identity());
  return std::pair{std::move(snapshot), contention};
}

asio::awaitable<TransactionOutcome> run_integration_transaction_with_retry(Core& core,
                                                                           TransactionRequest request) {
  TransactionRequest copy = request;
  auto first = co_await join_integration_transaction(core, std::move(copy), false);
  if (!first || !first->second) co_return first;
  co_await pause(kContentionPause);
  co_return co_await join_integration_transaction(core, std::move(request), true);
}

asio::awaitable<std::expected<IntegrationSetupSnapshot, std::string>>
run_integration_operation(Core& core, TransactionRequest request) {
  auto state = core.state();
  auto guard = co_await state->integration_lock.lock();
  store_integration_snapshot(core, request);
  auto outcome = co_await run_integration_transaction_with_retry(core, std::move(request));
  std::expected<IntegrationSetupSnapshot, std::string> result;
  if (!outcome) {
    report_integration_transaction_failure(core, "provider", outcome.error());
    result = std::unexpected(outcome.error());
  } else if (!outcome->second) {
    emit_integration_setup_event(core, std::move(outcome->first));
    result = integration_setup_snapshot(core);
  } else {
    publish_not_busy(core);
    start_fresh_probe(core);
    result = integration_setup_snapshot(core);
  }
  co_return result;
}

asio::awaitable<void> launch_integration_reconciliation(Core& core) {
  co_await busy_recovery_step(core);
  std::optional<ClaimOwner> owner;
  auto accounts = co_await launch_accounts(core);
  if (accounts && !accounts->empty()) owner = current_picker_claim_owner();
  TransactionRequest request = probe(std::move(owner));
  auto result = co_await run_integration_operation(core, std::move(request));
  if (!result)
    log_warn(kIntegrationTarget, "launch integration reconciliation failed", {{"reason", result.error()}});
}

asio::awaitable<void> account_integration_reconciliation(Core& core) {
  co_await busy_recovery_step(core);
  TransactionRequest request = probe(current_picker_claim_owner());
  auto result = co_await run_integration_operation(core, std::move(request));
  if (!result)
    log_warn(kIntegrationTarget, "account-triggered integration reconciliation failed",
             {{"reason", result.error()}});
}

void spawn_account_integration_reconciliation(Core& core) {
  core.runtime().spawn(account_integration_reconciliation(core));
}

asio::awaitable<void> fresh_integration_probe(Core& core) {
  co_await pause(kContentionPause);
  auto state = core.state();
  auto guard = co_await state->integration_lock.lock();
  TransactionRequest request = probe(std::nullopt);
  store_integration_snapshot(core, request);
  auto outcome = co_await run_integration_transaction_with_retry(core, std::move(request));
  if (!outcome) {
    log_warn(kIntegrationTarget, "fresh integration probe failed after lock contention",
             {{"reason", outcome.error()}});
    publish_not_busy(core);
  } else if (!outcome->second) {
    emit_integration_setup_event(core, std::move(outcome->first));
  } else {
    publish_not_busy(core);
  }
}

} // namespace zel::desktop
