// An agent's runtime templates and sandboxes: the commands that save or probe
// a runtime template refuse only a spawn choice with a NUL byte, and the
// Docker Sandbox check is logged with its duration. The runtimes' other
// commands are relayed.
#include <chrono>

#include "runtime_spawn.hpp"
#include "zel/contract/runtime_probe.hpp"
#include "zel/contract/runtime_template.hpp"
#include "zel/contract/runtime_template_save.hpp"
#include "zel/contract/target.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using contract::Target;
using TargetArg = Arg<"target", Target>;

using TemplateArg = Arg<"template", contract::RuntimeTemplateOpts>;

std::expected<void, ipc::IpcError> check_template(const contract::RuntimeTemplateOpts& opts) {
  return check_spawn_choice(opts);
}
std::expected<void, ipc::IpcError> check_target_template(const Target&,
                                                         const contract::RuntimeTemplateOpts& opts) {
  return check_spawn_choice(opts);
}

// The capability check is logged with its duration, so a slow Docker probe
// on the daemon host shows in the desktop's log.
boost::asio::awaitable<void> docker_sandbox_support(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  const auto start = std::chrono::steady_clock::now();
  log_info(kCommandsLogTarget, "desktop Docker Sandbox support check started");
  auto outcome = co_await ipc::to_ipc(state->client->docker_sandbox_support());
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  if (!outcome) {
    log_warn(kCommandsLogTarget, "desktop Docker Sandbox support check failed",
             {{"elapsed_ms", std::to_string(elapsed)}, {"error", outcome.error().display()}});
  } else {
    log_info(kCommandsLogTarget, "desktop Docker Sandbox support check completed",
             {{"elapsed_ms", std::to_string(elapsed)},
              {"installed", outcome->installed ? "true" : "false"},
              {"usable", outcome->usable ? "true" : "false"}});
  }
  reply_ipc(reply, outcome);
}

constexpr CommandEntry kRuntimeCommandTable[] = {
    async_command(
        "save_runtime_template",
        checked_pass_through<&Control::save_runtime_template, check_target_template, TargetArg, TemplateArg>),
    async_command("test_runtime", checked_pass_through<&Control::test_runtime, check_template, TemplateArg>),
    async_command("docker_sandbox_support", docker_sandbox_support),
};

} // namespace

std::span<const CommandEntry> runtime_commands() {
  return kRuntimeCommandTable;
}

} // namespace zel::desktop
