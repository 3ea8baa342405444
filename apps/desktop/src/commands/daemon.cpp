// Commands about the link to the daemon and what the daemon reports of itself.
#include "relay.hpp"
#include "zel/desktop/core.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/domain/update.hpp"

namespace zel::desktop {

namespace {

boost::asio::awaitable<void> connection_status(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.state_for(reply, "connection_status");
  if (!state) co_return;
  reply_ipc(reply, std::expected<ipc::ConnStatus, ipc::IpcError>(state->conn_status.current()));
}

boost::asio::awaitable<void> deployment_status(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.state_for(reply, "deployment_status");
  if (!state) co_return;
  co_await relay_ipc(reply, ipc::ipc_deployment_status(*state->client));
}

constexpr CommandEntry kCommands[] = {
    async_command("connection_status", connection_status),
    async_command("deployment_status", deployment_status),
    async_command("update_status", relay_command<&client::Control::update_status>),
};

}  // namespace

std::span<const CommandEntry> daemon_commands() { return kCommands; }

}  // namespace zel::desktop
