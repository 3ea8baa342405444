// Wiring the `zel` tool into Claude Code's status line from the page. The
// file work is the setup engine's (the same as `zel statusline install`); every
// outcome, a failure included, is a value for the page.
#include "zel/setup/statusline.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/records/command_records.hpp"
#include "zel/setup/claude.hpp"

namespace zel::desktop {

namespace {

StatuslineInstall install_for_current_user(bool force) {
  const auto env = setup::capture_home_environment();
  if (!env.home) return statusline::Failed{"Claude Code home is not set"};
  auto wired = setup::install_claude_statusline(*env.home, force);
  if (!wired) return statusline::Failed{std::move(wired.error())};
  return statusline::Installed{wired->chain_script.has_value()};
}

boost::asio::awaitable<void> install_statusline(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto args = read_args<Arg<"force", bool>>(reply, call.args_json, call.command);
  if (!args) co_return;
  // A named local: a closure built inside the awaited expression is destroyed twice by g++ 12.
  auto install = [force = std::get<0>(*args)] { return install_for_current_user(force); };
  auto outcome = co_await core.runtime().run_blocking(std::move(install));
  if (!outcome) {
    resolve_value(
        reply, StatuslineInstall{statusline::Failed{"statusline install task failed: " + outcome.error()}});
    co_return;
  }
  resolve_value(reply, *outcome);
}

constexpr CommandEntry kStatuslineCommands[] = {
    async_command("install_statusline", install_statusline),
};

} // namespace

std::span<const CommandEntry> statusline_commands() {
  return kStatuslineCommands;
}

} // namespace zel::desktop
