// Integration setup commands: the page's changes become one integration
// operation each; the status command reads the stored snapshot.
#include <cmath>

#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/integration_setup/integration_setup.hpp"

// g++ 12 takes the sized delete of coroutine frames that await the integration
// lock for a mismatched one. Arguments of awaited calls are named variables:
// its coroutines destroy a temporary with a destructor there twice.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zel::desktop {

namespace {

using Decisions = std::vector<IntegrationProviderDecision>;

// The page's revision: a whole number from 0 to 2^64 (saturated to the largest u64).
std::optional<std::uint64_t> revision_of(double x) {
  if (!std::isfinite(x) || x < 0) return std::nullopt;
  if (x > 18446744073709551616.0 || x != std::trunc(x)) return std::nullopt;
  if (x >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(x);
}

// Failures answer Internal and write no log line: a failed operation is
// already published in the snapshot, and a refused revision is the page's.
constexpr std::string_view kBadRevision = "integration revision must be a non-negative integer";

boost::asio::awaitable<void> answer_operation(Core& core, ReplyHandle& reply, TransactionRequest request) {
  auto snapshot = co_await run_integration_operation(core, std::move(request));
  if (!snapshot) co_return reject_as(reply, ipc::IpcErrorKind::Internal, std::move(snapshot.error()));
  reply.resolve(json::to_compact_text(*snapshot));
}

boost::asio::awaitable<void> integration_setup_status(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "integration_setup_status");
  if (!state) co_return;
  reply.resolve(json::to_compact_text(state->integration_setup.get()));
}

boost::asio::awaitable<void> retry_integration_setup(Core& core, Invoke call) {
  constexpr std::string_view kName = "retry_integration_setup";
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, kName);
  if (!state) co_return;
  auto args = read_args<Arg<"expectedRevision", double>, OptArg<"provider", IntegrationProvider>>(
      reply, call.args_json, kName);
  if (!args) co_return;
  auto& [x, provider] = *args;
  auto revision = revision_of(x);
  if (!revision) co_return reject_as(reply, ipc::IpcErrorKind::Internal, std::string(kBadRevision));

  if (provider) {
    TransactionRequest retry = request::Retry{*revision, *provider};
    co_return co_await answer_operation(core, reply, std::move(retry));
  }

  if (auto maintain = core.family_context<IntegrationEnvironment>().maintain_managed_cli) {
    auto work = [maintain]() { return maintain(); };
    auto joined = co_await core.runtime().run_blocking(std::move(work));
    ManagedCliOutcome outcome =
        joined ? *joined : ManagedCliOutcome(std::unexpected("joining managed CLI retry: " + joined.error()));
    auto guard = co_await state->integration_lock.lock();
    publish_integration_failure(core, outcome);
  }
  TransactionRequest probe = request::Probe{false, std::nullopt};
  co_await answer_operation(core, reply, std::move(probe));
}

boost::asio::awaitable<void> set_provider_integration(Core& core, Invoke call) {
  constexpr std::string_view kName = "set_provider_integration";
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, kName);
  if (!state) co_return;
  auto args = read_args<Arg<"expectedRevision", double>, Arg<"provider", IntegrationProvider>,
                        Arg<"desired", IntegrationDesiredState>>(reply, call.args_json, kName);
  if (!args) co_return;
  auto& [x, provider, desired] = *args;
  auto revision = revision_of(x);
  if (!revision) co_return reject_as(reply, ipc::IpcErrorKind::Internal, std::string(kBadRevision));
  TransactionRequest request = request::SetProvider{*revision, provider, desired};
  co_await answer_operation(core, reply, std::move(request));
}

boost::asio::awaitable<void> complete_integration_picker(Core& core, Invoke call) {
  constexpr std::string_view kName = "complete_integration_picker";
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, kName);
  if (!state) co_return;
  auto args =
      read_args<Arg<"expectedRevision", double>, Arg<"claimId", std::string>, Arg<"launchNonce", std::string>,
                Arg<"decisions", Decisions>>(reply, call.args_json, kName);
  if (!args) co_return;
  auto& [x, claim_id, launch_nonce, decisions] = *args;
  // The page's last decision per provider wins.
  std::map<IntegrationProvider, IntegrationDesiredState> folded;
  for (const auto& d : decisions)
    folded[d.provider] = d.desired;
  auto revision = revision_of(x);
  if (!revision) co_return reject_as(reply, ipc::IpcErrorKind::Internal, std::string(kBadRevision));
  TransactionRequest request =
      request::CompletePicker{*revision, std::move(claim_id), std::move(launch_nonce), std::move(folded)};
  co_await answer_operation(core, reply, std::move(request));
}

constexpr CommandEntry kCommands[] = {
    async_command("integration_setup_status", integration_setup_status),
    async_command("complete_integration_picker", complete_integration_picker),
    async_command("set_provider_integration", set_provider_integration),
    async_command("retry_integration_setup", retry_integration_setup),
};

} // namespace

CommandFamily integration_command_family(IntegrationEnvironment environment) {
  return {kCommands, std::move(environment)};
}

} // namespace zel::desktop
