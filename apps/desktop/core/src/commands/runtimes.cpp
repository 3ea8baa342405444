// An agent's runtimes: host sessions, per-thread settings and models,
// permission requests, daemon-wide defaults, templates and sandboxes, and the
// operator briefing. Each relays one daemon operation; the commands that save
// or probe a runtime template first hold its spawn choice to a safe shape.
#include <chrono>

#include "relay.hpp"
#include "runtime_spawn.hpp"
#include "zel/contract/runtime_probe.hpp"
#include "zel/contract/runtime_template.hpp"
#include "zel/contract/runtime_template_save.hpp"
#include "zel/contract/target.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/domain/agent_event.hpp"
#include "zel/domain/host_session.hpp"
#include "zel/domain/operator_briefing.hpp"
#include "zel/domain/permission.hpp"
#include "zel/domain/runtime_defaults.hpp"
#include "zel/domain/runtime_model.hpp"
#include "zel/domain/status.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using contract::Target;
using TargetArg = Arg<"target", Target>;
using SessionArg = Arg<"hostSession", std::string>;

constexpr std::string_view kLogTarget = "zel_desktop::commands";

using TemplateArg = Arg<"template", contract::RuntimeTemplateOpts>;

std::expected<void, ipc::IpcError> check_template(const contract::RuntimeTemplateOpts& opts) {
  return check_spawn_choice(opts);
}
std::expected<void, ipc::IpcError> check_target_template(const Target&, const contract::RuntimeTemplateOpts& opts) {
  return check_spawn_choice(opts);
}

// The capability check is logged with its duration, so a slow Docker probe
// on the daemon host shows in the desktop's log.
boost::asio::awaitable<void> docker_sandbox_support(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  const auto start = std::chrono::steady_clock::now();
  log_info(kLogTarget, "desktop Docker Sandbox support check started");
  auto outcome = co_await ipc::to_ipc(state->client->docker_sandbox_support());
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  if (!outcome) {
    log_warn(kLogTarget, "desktop Docker Sandbox support check failed",
             {{"elapsed_ms", std::to_string(elapsed)}, {"error", outcome.error().display()}});
  } else {
    log_info(kLogTarget, "desktop Docker Sandbox support check completed",
             {{"elapsed_ms", std::to_string(elapsed)},
              {"installed", outcome->installed ? "true" : "false"},
              {"usable", outcome->usable ? "true" : "false"}});
  }
  reply_ipc(reply, outcome);
}

constexpr CommandEntry kRuntimeCommandTable[] = {
    // Host sessions.
    async_command("list_sessions", pass_through<&Control::list_sessions, TargetArg>),
    async_command("detach_session", pass_through<&Control::detach_session, TargetArg, SessionArg>),
    async_command("restart_session", pass_through<&Control::restart_session, TargetArg, SessionArg>),
    async_command("interrupt_runtime_turn",
                  pass_through<&Control::interrupt_runtime_turn, TargetArg, SessionArg>),
    async_command("compact_runtime_session",
                  pass_through<&Control::compact_runtime_session, TargetArg, SessionArg>),
    async_command("runtime_gauges", pass_through<&Control::runtime_gauges, TargetArg>),
    // Per-thread settings and models.
    async_command("runtime_settings", pass_through<&Control::runtime_settings, TargetArg, SessionArg>),
    async_command("set_runtime_settings", pass_through<&Control::set_runtime_settings, TargetArg, SessionArg,
                                                     Arg<"settings", domain::HostThreadSettings>>),
    async_command("runtime_models", pass_through<&Control::runtime_models, TargetArg, SessionArg>),
    // Permission requests.
    async_command("runtime_permissions", pass_through<&Control::runtime_permissions, TargetArg>),
    async_command("decide_runtime_permission",
                  pass_through<&Control::decide_runtime_permission, TargetArg, Arg<"id", std::string>,
                             Arg<"outcome", domain::RuntimePermissionOutcome>>),
    async_command("clear_runtime_permission_rules",
                  pass_through<&Control::clear_runtime_permission_rules, TargetArg>),
    // Daemon-wide defaults.
    async_command("runtime_defaults", relay_command<&Control::runtime_defaults>),
    async_command("set_runtime_defaults",
                  pass_through<&Control::set_runtime_defaults, Arg<"defaults", domain::RuntimeDefaults>>),
    // Templates and sandboxes.
    async_command("save_runtime_template",
                  checked_pass_through<&Control::save_runtime_template, check_target_template, TargetArg,
                                       TemplateArg>),
    async_command("disable_runtime_template",
                  pass_through<&Control::disable_runtime_template, TargetArg, SessionArg>),
    async_command("reset_runtime_sandbox", pass_through<&Control::reset_runtime_sandbox, TargetArg, SessionArg,
                                                      Arg<"discardChanges", bool>>),
    async_command("test_runtime", checked_pass_through<&Control::test_runtime, check_template, TemplateArg>),
    async_command("docker_sandbox_support", docker_sandbox_support),
    // Operator briefing: the daemon reads the picked file; its text never comes back.
    async_command("operator_instructions", pass_through<&Control::operator_instructions, TargetArg>),
    async_command("set_operator_instructions",
                  pass_through<&Control::set_operator_instructions, TargetArg,
                             OptArg<"briefing", domain::OperatorBriefing>>),
    async_command("read_operator_briefing_file",
                  pass_through<&Control::read_operator_briefing_file, Arg<"path", std::string>>),
};

}  // namespace

std::span<const CommandEntry> runtime_commands() { return kRuntimeCommandTable; }

}  // namespace zel::desktop
