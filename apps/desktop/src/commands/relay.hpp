// The shape of a pass-through command: one daemon-control operation, its
// record or its failure as the page's error.
#pragma once

#include <boost/asio/awaitable.hpp>

#include "zel/desktop/core.hpp"
#include "zel/desktop/reply.hpp"
#include "zel/ipc/commands.hpp"

namespace zel::desktop {

// Awaits `operation` and answers `reply` with its record or its IpcError.
template <class Operation> boost::asio::awaitable<void> relay(ReplyHandle& reply, Operation operation) {
  reply_ipc(reply, co_await ipc::to_ipc(std::move(operation)));
}

// Awaits an operation already converted to the page's error.
template <class T>
boost::asio::awaitable<void> relay_ipc(ReplyHandle& reply,
                                       boost::asio::awaitable<std::expected<T, ipc::IpcError>> operation) {
  reply_ipc(reply, co_await std::move(operation));
}

// A command without arguments whose whole body is the daemon operation `Operation`.
template <auto Operation>
boost::asio::awaitable<void> relay_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.state_for(reply, call.command);
  if (!state) co_return;
  co_await relay(reply, ((*state->client).*Operation)());
}

}  // namespace zel::desktop
