// Commands about the link to the daemon.
#include "zel/desktop/core.hpp"

namespace zel::desktop {

namespace {

boost::asio::awaitable<void> connection_status(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.state_for(reply, "connection_status");
  if (!state) co_return;
  reply_ipc(reply, std::expected<ipc::ConnStatus, ipc::IpcError>(state->conn_status.current()));
}

constexpr CommandEntry kCommands[] = {
    async_command("connection_status", connection_status),
};

}  // namespace

std::span<const CommandEntry> daemon_commands() { return kCommands; }

}  // namespace zel::desktop
