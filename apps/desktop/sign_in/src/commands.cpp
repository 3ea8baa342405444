// The `sign_in` and `add_account` commands. The refresh token and the user
// key travel only to the daemon; no log line carries them, a code or an identity.
#include "zel/ipc/commands.hpp"
#include "sign_in_parts.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/managed_view.hpp"
#include "zel/desktop/core/profile.hpp"
#include "zel/desktop/integration_setup/integration_setup.hpp"
#include "zel/desktop/records/command_records.hpp"
#include "zel/domain/account.hpp"
#include "zel/domain/deployment.hpp"

namespace zel::desktop {

namespace {

using ipc::IpcError;
using ipc::IpcErrorKind;

IpcError cancelled_before_flow() {
  return IpcError::make(IpcErrorKind::Upstream, "sign-in was cancelled");
}

// The daemon's wire version through a client of its own, as a fresh client sees the endpoint.
boost::asio::awaitable<std::expected<std::uint32_t, std::string>> ping_daemon_wire(Core& core) {
  client::DaemonClient fresh(core.runtime().executor(), daemon_socket_path());
  auto wire = co_await fresh.ping();
  if (!wire) co_return std::unexpected(wire.error().text());
  co_return *wire;
}

// Clears the attempt's registration on the way out, unless the flow already did.
struct Registration {
  AppState& state;
  std::string attempt;
  bool held = true;
  void clear() {
    if (std::exchange(held, false)) state.clear_sign_in_attempt(attempt);
  }
  ~Registration() { clear(); }
};

// Refuses a change to another server while accounts of another server exist.
boost::asio::awaitable<std::expected<void, IpcError>>
check_other_server_accounts(const AppState& state, const std::string& base_url) {
  auto accounts = co_await ipc::ipc_accounts(*state.client);
  if (!accounts) co_return std::unexpected(std::move(accounts).error());
  std::string others;
  for (const auto& account : *accounts) {
    if (same_server_url(account.base_url, base_url)) continue;
    others += (others.empty() ? "" : ", ") + account.profile;
  }
  if (others.empty()) co_return std::expected<void, IpcError>{};
  co_return std::unexpected(IpcError::make(
      IpcErrorKind::Conflict, "This device already has an account for another Orvo server: " + others +
                                  ". Delete its local data before changing organizations."));
}

// Opens the device flow's verification page, logged as the browser thread logs.
bool open_verification_page(const std::string& url) {
  auto failure = open_with_opener(url);
  if (failure) {
    log_warn(kCommandsTarget, "desktop sign-in browser open failed", {{"error", failure->display()}});
  } else {
    log_info(kCommandsTarget, "desktop sign-in browser opened");
  }
  return !failure;
}

struct SignInRequest {
  std::string profile;
  std::string base_url;
  bool device = false;
  std::string attempt;
};

boost::asio::awaitable<std::expected<SignInResult, IpcError>> run_sign_in(Core& core, AppState& state,
                                                                          SignInRequest request) {
  auto permit = state.sign_in_lock.try_lock();
  if (!permit)
    co_return std::unexpected(IpcError::make(IpcErrorKind::Conflict, "sign-in is already in progress"));
  const auto config_dir = resolve_config_dir();
  auto selection =
      check_managed_server_url(profile_or_default(request.profile), request.base_url, config_dir);
  if (!selection) co_return std::unexpected(std::move(selection).error());

  client::CancelSignal signal;
  state.sign_in_attempt.set(ActiveSignIn{request.attempt, signal});
  Registration registration{state, request.attempt};

  auto wire = co_await ping_daemon_wire(core);
  if (!wire) {
    co_return std::unexpected(IpcError::make(IpcErrorKind::DaemonOffline,
                                             "can't reach the local daemon to sign in: " + wire.error()));
  }
  if (auto notice = old_background_service_notice(*wire)) co_return std::unexpected(std::move(*notice));
  if (signal.triggered()) co_return std::unexpected(cancelled_before_flow());
  const bool changes_server = selection->selection != ServerSelection::Unchanged;
  if (!changes_server) {
    auto verified = co_await verify_daemon_server(state, config_dir, *wire);
    if (!verified) co_return std::unexpected(std::move(verified).error());
  } else {
    auto alone = co_await check_other_server_accounts(state, selection->base_url);
    if (!alone) co_return std::unexpected(std::move(alone).error());
  }
  if (signal.triggered()) co_return std::unexpected(cancelled_before_flow());

  const bool customer_hosted =
      selection->selection == ServerSelection::Custom ||
      (selection->selection == ServerSelection::Unchanged && server_base_url_is_managed(config_dir));
  log_info(kCommandsTarget, "desktop token sign-in started",
           {{"profile", selection->profile}, {"device", request.device ? "true" : "false"}});

  SignInProgressReporter reporter(core, request.attempt, signal);
  auth::CancellationToken token;
  const auto bridge = signal.on_trigger([token] { token.trigger(); });
  auth::FlowEnv env;
  env.open_browser = open_verification_page;
  std::expected<auth::SignInOutcome, std::string> flow;
  if (customer_hosted && request.device) {
    flow = co_await auth::service_device_sign_in_cancellable(selection->base_url, reporter, token, env);
  } else if (customer_hosted) {
    flow = co_await auth::service_browser_sign_in_cancellable(selection->base_url, reporter, token, env);
  } else if (request.device) {
    flow = co_await auth::device_sign_in_cancellable(reporter, token, env);
  } else {
    flow = co_await auth::browser_sign_in_cancellable(reporter, token, env);
  }
  // Late reports (the browser-open outcome) are dropped from here on.
  signal.trigger();
  signal.remove(bridge);
  registration.clear();
  if (!flow) co_return std::unexpected(IpcError::make(IpcErrorKind::Upstream, flow.error()));

  if (changes_server) {
    auto changed = co_await apply_server_change(core, state, selection->base_url, selection->selection);
    if (!changed) co_return std::unexpected(std::move(changed).error());
    auto restarted = co_await ping_daemon_wire(core);
    if (!restarted) {
      co_return std::unexpected(IpcError::make(
          IpcErrorKind::DaemonOffline,
          "can't reach the local daemon after changing the Orvo server: " + restarted.error()));
    }
    if (auto notice = old_background_service_notice(*restarted))
      co_return std::unexpected(std::move(*notice));
    auto verified = co_await verify_daemon_server(state, config_dir, *restarted);
    if (!verified) co_return std::unexpected(std::move(verified).error());
  }
  if (!flow->tokens.refresh_token || flow->tokens.refresh_token->empty()) {
    co_return std::unexpected(IpcError::make(IpcErrorKind::Upstream, "sign-in returned no refresh token"));
  }
  auto saved = co_await ipc::to_ipc(state.client->add_oauth_account(selection->profile, selection->base_url,
                                                                    std::move(flow->identity),
                                                                    std::move(*flow->tokens.refresh_token)));
  if (!saved) {
    if (!changes_server) co_return std::unexpected(std::move(saved).error());
    co_return std::unexpected(IpcError::make(
        IpcErrorKind::Internal, "Zel changed the Orvo server, but could not save your account: " +
                                    saved.error().display() + ". Try sign-in again."));
  }
  log_info(kCommandsTarget, "desktop token sign-in completed", {{"profile", selection->profile}});
  spawn_account_integration_reconciliation(core);
  co_return SignInResult{selection->profile, selection->base_url, ""};
}

boost::asio::awaitable<void> sign_in(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto args = read_args<Arg<"profile", std::string>, Arg<"baseUrl", std::string>, Arg<"device", bool>,
                        Arg<"attempt", std::string>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [profile, base_url, device, attempt] = *args;
  SignInRequest request{std::move(profile), std::move(base_url), device, std::move(attempt)};
  auto result = co_await run_sign_in(core, *state, std::move(request));
  reply_ipc(reply, result);
}

struct AccountRequest {
  std::string profile;
  std::string base_url;
  std::string user_key;
};

boost::asio::awaitable<std::expected<void, IpcError>> run_add_account(Core& core, const AppState& state,
                                                                      AccountRequest request) {
  const auto config_dir = resolve_config_dir();
  auto base_url = check_custom_base_url(request.base_url, config_dir);
  if (!base_url) co_return std::unexpected(std::move(base_url).error());
  auto wire = co_await ping_daemon_wire(core);
  if (!wire) {
    co_return std::unexpected(IpcError::make(
        IpcErrorKind::DaemonOffline, "can't reach the local daemon to save this account: " + wire.error()));
  }
  auto verified = co_await verify_daemon_server(state, config_dir, *wire);
  if (!verified) co_return std::unexpected(std::move(verified).error());
  log_info(kCommandsTarget, "desktop manual account save requested",
           {{"profile", profile_or_default(request.profile)}});
  auto saved = co_await ipc::to_ipc(state.client->add_account(
      std::move(request.profile), std::move(*base_url), std::move(request.user_key), std::nullopt));
  if (!saved) co_return std::unexpected(std::move(saved).error());
  spawn_account_integration_reconciliation(core);
  co_return std::expected<void, IpcError>{};
}

boost::asio::awaitable<void> add_account(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto args =
      read_args<Arg<"profile", std::string>, Arg<"baseUrl", std::string>, Arg<"userKey", std::string>>(
          reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [profile, base_url, user_key] = *args;
  AccountRequest request{std::move(profile), std::move(base_url), std::move(user_key)};
  auto result = co_await run_add_account(core, *state, std::move(request));
  reply_ipc(reply, result);
}

constexpr CommandEntry kCommands[] = {
    async_command("add_account", add_account),
    async_command("sign_in", sign_in),
};

} // namespace

CommandFamily sign_in_command_family(SignInWaits waits) {
  return {kCommands, waits};
}

} // namespace zel::desktop
