// Background autostart: whether the app's own background service runs the
// daemon, turning it on or off, and re-staging it onto this build. The work
// is the supervision's and blocks, so it runs on the blocking pool; every
// failure, a failed join included, is a value inside the answer.
#include <string>
#include <utility>

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/analytics.hpp"
#include "zel/desktop/core/command_kit.hpp"

namespace zel::desktop {

namespace {

constexpr std::string_view kTarget = "zel_desktop::commands";

boost::asio::awaitable<void> daemon_autostart_status(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "daemon_autostart_status");
  if (!state) co_return;
  // Named, not built inside the awaited expression (g++ 12 destroys such a closure twice).
  auto job = [status = state->autostart.status] { return status(); };
  auto joined = co_await core.runtime().run_blocking(std::move(job));
  if (!joined) {
    log_warn(kTarget, "autostart status task failed: " + joined.error());
    resolve_value(reply, DaemonAutostartStatus{.enabled = false, .supported = true, .reason = std::nullopt});
    co_return;
  }
  resolve_value(reply, *joined);
}

// After a change the durable health is healthy again (the page's banner
// clears) and the login item follows the service.
boost::asio::awaitable<void> after_autostart_change(Core& core, AppState& state) {
  state.daemon_health.set(HealthHealthy{});
  core.events().emit(DaemonHealthEvent{HealthHealthy{}});
  auto sync = [sync = state.autostart.sync_login_item] { sync(); };
  if (auto synced = co_await core.runtime().run_blocking(std::move(sync)); !synced) {
    log_warn(kTarget, "login item sync task failed: " + synced.error());
  }
}

boost::asio::awaitable<void> set_daemon_autostart(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "set_daemon_autostart");
  if (!state) co_return;
  auto args = read_args<Arg<"enabled", bool>>(reply, call.args_json, call.command);
  if (!args) co_return;
  const bool enabled = std::get<0>(*args);
  auto job = [set = state->autostart.set, wanted = enabled] { return set(wanted); };
  auto joined = co_await core.runtime().run_blocking(std::move(job));
  DaemonAutostart outcome =
      joined ? std::move(*joined)
             : DaemonAutostart{AutostartFailed{"autostart task failed: " + joined.error()}};
  if (!std::holds_alternative<AutostartFailed>(outcome)) {
    if (auto analytics = core.analytics())
      analytics->queue_event(analytics::product::DaemonBackgroundSettingChanged{enabled});
    co_await after_autostart_change(core, *state);
  }
  resolve_value(reply, outcome);
}

// Re-stages the installed service in place; the daemon is not stopped first.
boost::asio::awaitable<void> reload_daemon_autostart(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "reload_daemon_autostart");
  if (!state) co_return;
  auto job = [reload = state->autostart.reload] { return reload(); };
  auto joined = co_await core.runtime().run_blocking(std::move(job));
  DaemonAutostart outcome =
      joined ? std::move(*joined)
             : DaemonAutostart{AutostartFailed{"autostart reload task failed: " + joined.error()}};
  if (std::holds_alternative<AutostartEnabled>(outcome)) co_await after_autostart_change(core, *state);
  resolve_value(reply, outcome);
}

constexpr CommandEntry kAutostartCommands[] = {
    argless_command("daemon_autostart_status", daemon_autostart_status),
    async_command("set_daemon_autostart", set_daemon_autostart),
    async_command("reload_daemon_autostart", reload_daemon_autostart),
};

} // namespace

std::span<const CommandEntry> autostart_commands() {
  return kAutostartCommands;
}

} // namespace zel::desktop
