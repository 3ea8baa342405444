// The settings' Logs tab: the daemon's log level and log tails. The level and
// the window size go to the daemon as the page sent them; bounds are its own.
#include <cstdint>

#include "relay.hpp"
#include "zel/contract/log.hpp"
#include "zel/desktop/core.hpp"

namespace zel::desktop {

namespace {

boost::asio::awaitable<void> set_log_level(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.state_for(reply, "set_log_level");
  if (!state) co_return;
  auto level = Args(call.args_json).get<std::string>("set_log_level", "level");
  if (!level) {
    reply.reject_text(level.error());
    co_return;
  }
  co_await relay(reply, state->client->set_log_level(std::move(*level)));
}

boost::asio::awaitable<void> read_log(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.state_for(reply, "read_log");
  if (!state) co_return;
  Args args(call.args_json);
  auto source = args.get<contract::LogSource>("read_log", "source");
  if (!source) {
    reply.reject_text(source.error());
    co_return;
  }
  auto max_bytes = args.get<std::uint32_t>("read_log", "maxBytes");
  if (!max_bytes) {
    reply.reject_text(max_bytes.error());
    co_return;
  }
  co_await relay(reply, state->client->read_log(*source, *max_bytes));
}

constexpr CommandEntry kCommands[] = {
    async_command("log_config", relay_command<&client::Control::log_config>),
    async_command("set_log_level", set_log_level),
    async_command("read_log", read_log),
};

}  // namespace

std::span<const CommandEntry> log_commands() { return kCommands; }

}  // namespace zel::desktop
