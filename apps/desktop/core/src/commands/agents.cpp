// Bringing a local agent (peer) up: `ensure_peer` refuses only a spawn choice
// no program start can carry (a NUL byte). The agents' other commands are relayed.
#include "runtime_spawn.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/domain/status.hpp"

namespace zel::desktop {

namespace {

using client::Control;

constexpr CommandEntry kAgentCommands[] = {
    async_command(
        "ensure_peer",
        checked_pass_through<&Control::ensure_peer,
                             [](const contract::EnsureOpts& opts) { return check_spawn_choice(opts); },
                             Arg<"opts", contract::EnsureOpts>>),
};

} // namespace

std::span<const CommandEntry> agent_commands() {
  return kAgentCommands;
}

} // namespace zel::desktop
