// Commands about the link to the daemon and what the daemon reports of itself.
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"

namespace zel::desktop {

namespace {

boost::asio::awaitable<void> connection_status(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "connection_status");
  if (!state) co_return;
  reply_ipc(reply, std::expected<ipc::ConnStatus, ipc::IpcError>(state->conn_status.current()));
}

boost::asio::awaitable<void> daemon_health(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "daemon_health");
  if (!state) co_return;
  resolve_value(reply, state->daemon_health.get());
}

// Starts the daemon on the blocking pool; only a success replaces the stored
// health and tells the page.
boost::asio::awaitable<void> start_daemon(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "start_daemon");
  if (!state) co_return;
  // A named closure: one built inside the awaited expression is destroyed twice by g++ 12.
  auto job = [start = state->start_daemon]() -> std::expected<DaemonHealth, std::string> {
    if (!start) return std::unexpected(std::string(kDaemonStartFailed));
    return start();
  };
  auto joined = co_await core.runtime().run_blocking(std::move(job));
  if (!joined) co_return reject_internal(reply, call.command, "could not start zeld: " + joined.error());
  if (!*joined) co_return reject_internal(reply, call.command, std::move(joined->error()));
  state->daemon_health.set(**joined);
  core.events().emit(DaemonHealthEvent{**joined});
  resolve_value(reply, **joined);
}

constexpr CommandEntry kDaemonCommands[] = {
    async_command("connection_status", connection_status),
    async_command("daemon_health", daemon_health),
    async_command("start_daemon", start_daemon),
};

} // namespace

std::span<const CommandEntry> daemon_commands() {
  return kDaemonCommands;
}

} // namespace zel::desktop
