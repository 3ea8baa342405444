// The local agents (peers): lifecycle, archives, an account's default agent
// and the agent API key. Each relays one daemon operation; `ensure_peer`
// first holds the page's spawn choice to a safe shape.
#include "relay.hpp"
#include "runtime_spawn.hpp"
#include "zel/contract/archive_opts.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/contract/target.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/domain/archive.hpp"
#include "zel/domain/status.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using contract::Target;
using TargetArg = Arg<"target", Target>;

constexpr CommandEntry kAgentCommands[] = {
    async_command("list_peers", relay_command<&Control::list_peers>),
    async_command("peer_status", pass_through<&Control::peer_status, TargetArg>),
    async_command("ensure_peer",
                  checked_pass_through<&Control::ensure_peer,
                                       [](const contract::EnsureOpts& opts) { return check_spawn_choice(opts); },
                                       Arg<"opts", contract::EnsureOpts>>),
    async_command("stop_peer", pass_through<&Control::stop_peer, TargetArg, Arg<"keep", bool>>),
    async_command("restart_peer", pass_through<&Control::restart_peer, TargetArg>),
    async_command("archive_peer",
                  pass_through<&Control::archive_peer, TargetArg, Arg<"opts", contract::ArchiveOpts>>),
    async_command("archives", relay_command<&Control::archives>),
    async_command("purge_archive", pass_through<&Control::purge_archive, Arg<"id", std::string>>),
    async_command("default_agent", pass_through<&Control::default_agent, Arg<"profile", std::string>>),
    async_command("set_default_agent", pass_through<&Control::set_default_agent, Arg<"profile", std::string>,
                                                  Arg<"peer", std::string>>),
    async_command("reveal_agent_api_key", pass_through<&Control::reveal_agent_api_key, TargetArg>),
    async_command("replace_agent_api_key",
                  pass_through<&Control::replace_agent_api_key, TargetArg, Arg<"apiKey", std::string>>),
};

}  // namespace

std::span<const CommandEntry> agent_commands() { return kAgentCommands; }

}  // namespace zel::desktop
