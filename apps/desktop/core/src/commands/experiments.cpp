// Experiment flags and the local-network discovery view, as the daemon
// holds them; the desktop keeps no copy and applies no policy.
#include "relay.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/domain/discovery.hpp"
#include "zel/domain/experiment.hpp"

namespace zel::desktop {

namespace {

// Any key is sent: the daemon decides which experiments exist.
boost::asio::awaitable<void> set_experiment(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "set_experiment");
  if (!state) co_return;
  Args args(call.args_json);
  auto key = args.get<std::string>("set_experiment", "key");
  if (!key) {
    reply.reject_text(key.error());
    co_return;
  }
  auto enabled = args.get<bool>("set_experiment", "enabled");
  if (!enabled) {
    reply.reject_text(enabled.error());
    co_return;
  }
  co_await relay(reply, state->client->set_experiment(std::move(*key), *enabled));
}

boost::asio::awaitable<void> list_discovered(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "list_discovered");
  if (!state) co_return;
  co_await relay(reply, state->client->list_discovered());
}

constexpr CommandEntry kExperimentCommands[] = {
    async_command("list_experiments", relay_command<&client::Control::list_experiments>),
    async_command("set_experiment", set_experiment),
    async_command("list_discovered", list_discovered),
};

}  // namespace

std::span<const CommandEntry> experiment_commands() { return kExperimentCommands; }

}  // namespace zel::desktop
