// The page's commands over the `zel` tool: where it resolves, its version, the
// managed install and its removal, the Claude Code plug-in and Copilot set-up.
// Every failure is a value of the command's result record.
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/cli_install/cli_discovery.hpp"
#include "zel/desktop/cli_install/managed_cli.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/reply.hpp"
#include "zel/desktop/integration_setup/integration_setup.hpp"
#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/desktop/tool_setup/tool_setup.hpp"
#include "zel/json/args.hpp"

// g++ 12 takes the sized delete of coroutine frames that await the integration
// lock for a mismatched one. Arguments of awaited calls are named variables:
// its coroutines destroy a temporary with a destructor there twice.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zel::desktop {

namespace {

namespace asio = boost::asio;
constexpr std::string_view kTarget = "zel_desktop::commands";

std::string_view action_name(ClaudePluginAction action) {
  return action == ClaudePluginAction::Install ? "Install" : "Update";
}
std::string_view stage_name(ClaudePluginStage stage) {
  return stage == ClaudePluginStage::Install ? "Install" : "ResolveInstaller";
}

// What the page gets when the resolution could not run.
setup::CliResolution fallback_resolution() {
  setup::CliResolution resolution;
  resolution.platform = setup::PlatformLinux{};
  resolution.terminal = setup::TerminalMissing{};
  resolution.hook = setup::HookHostMissing{"claudecode", {"CLI resolution task failed"}};
  resolution.current_session = setup::SessionNotRequested{};
  resolution.statusline = setup::StatuslineHostMissing{};
  return resolution;
}

asio::awaitable<void> cli_resolution(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto plugin_version = bundled_plugin_version();
  auto work = [plugin_version] {
    const auto managed = read_managed_cli_status();
    const auto shipped = find_bundled_binary("zel", {"zel-desktop", "zeld"});
    return setup::resolve_terminal_cli(
        managed, shipped, setup::CliResolutionRequest{std::nullopt, std::nullopt, plugin_version});
  };
  auto resolved = co_await core.runtime().run_blocking(std::move(work));
  if (!resolved) {
    log_warn(kTarget, "CLI resolution task failed: " + resolved.error());
    co_return resolve_value(reply, fallback_resolution());
  }
  resolve_value(reply, *resolved);
}

asio::awaitable<void> cli_version(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto work = [] { return read_cli_version(); };
  auto version = co_await core.runtime().run_blocking(std::move(work));
  if (!version) {
    log_warn(kTarget, "CLI version probe task failed: " + version.error());
    co_return resolve_value(reply, std::optional<std::string>());
  }
  resolve_value(reply, *version);
}

asio::awaitable<void> install_cli(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  // The install has one scope; the argument is only checked.
  if (!read_args<OptArg<"scope", CliInstallScope>>(reply, call.args_json, call.command)) co_return;
  auto guard = co_await state->integration_lock.lock();
  auto work = [] { return install_managed_cli(); };
  auto joined = co_await core.runtime().run_blocking(std::move(work));
  CliInstall result =
      joined ? *joined : CliInstall(cli_install::Failed{"CLI install task failed: " + joined.error()});
  publish_integration_failure(core, managed_cli_outcome(result));
  resolve_value(reply, result);
}

asio::awaitable<void> uninstall_cli(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto guard = co_await state->integration_lock.lock();
  auto work = [] { return uninstall_managed_cli(); };
  auto joined = co_await core.runtime().run_blocking(std::move(work));
  CliUninstall result =
      joined ? *joined : CliUninstall(cli_install::Failed{"CLI uninstall task failed: " + joined.error()});
  std::expected<void, std::string> removal;
  if (const auto* not_ours = std::get_if<cli_install::NotOurs>(&result))
    removal = std::unexpected("Zel did not remove the command at " + not_ours->existing + ".");
  else if (const auto* failed = std::get_if<cli_install::Failed>(&result))
    removal = std::unexpected(failed->reason);
  publish_cli_removal_failure(core, removal);
  resolve_value(reply, result);
}

struct PluginArgs {
  ClaudePluginAction action = ClaudePluginAction::Install;
  std::optional<std::string> source;
};

std::optional<PluginArgs> plugin_args(ReplyHandle& reply, const Invoke& call) {
  auto args = read_args<Arg<"action", ClaudePluginAction>, OptArg<"source", std::string>>(
      reply, call.args_json, call.command);
  if (!args) return std::nullopt;
  auto& [action, source] = *args;
  return PluginArgs{action, std::move(source)};
}

asio::awaitable<void> install_claude_plugin(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto args = plugin_args(reply, call);
  if (!args) co_return;
  const std::string action(action_name(args->action));
  log_info(kTarget, "claude plugin install requested", {{"action", action}});
  auto marketplace = bundled_plugin_marketplace_dir();
  auto work = [args = *args, marketplace] {
    return run_claude_plugin_install(args.action, args.source, marketplace);
  };
  auto joined = co_await core.runtime().run_blocking(std::move(work));
  ClaudePluginInstall result =
      joined ? *joined
             : ClaudePluginInstall(claude_plugin::InstallFailed{
                   ClaudePluginStage::Install, "Claude plugin install task failed: " + joined.error()});
  if (const auto* failed = std::get_if<claude_plugin::InstallFailed>(&result))
    log_warn(
        kTarget, "claude plugin install failed",
        {{"action", action}, {"stage", std::string(stage_name(failed->stage))}, {"reason", failed->reason}});
  else
    log_info(kTarget, "claude plugin install finished", {{"action", action}});
  resolve_value(reply, result);
}

asio::awaitable<void> resolve_claude_plugin_installer(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto args = plugin_args(reply, call);
  if (!args) co_return;
  log_info(kTarget, "claude plugin installer resolve requested",
           {{"action", std::string(action_name(args->action))}});
  auto marketplace = bundled_plugin_marketplace_dir();
  auto work = [args = *args, marketplace] {
    return locate_claude_plugin_installer(args.action, args.source, marketplace);
  };
  auto joined = co_await core.runtime().run_blocking(std::move(work));
  ClaudePluginResolve result = joined ? *joined
                                      : ClaudePluginResolve(claude_plugin::Failed{
                                            "Claude plugin resolve task failed: " + joined.error()});
  if (const auto* resolved = std::get_if<claude_plugin::Resolved>(&result))
    log_info(kTarget, "claude plugin installer resolved", {{"installer", resolved->installer}});
  else
    log_warn(kTarget, "claude plugin installer resolve failed",
             {{"reason", std::get<claude_plugin::Failed>(result).reason}});
  resolve_value(reply, result);
}

asio::awaitable<void> copilot_status(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto work = [] { return read_copilot_setup_status(); };
  auto joined = co_await core.runtime().run_blocking(std::move(work));
  resolve_value(reply, joined ? *joined
                              : CopilotSetupStatus(
                                    copilot_setup::Failed{"Copilot status task failed: " + joined.error()}));
}

asio::awaitable<void> install_copilot_integration(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto work = [] { return run_copilot_integration_install(); };
  auto joined = co_await core.runtime().run_blocking(std::move(work));
  resolve_value(reply, joined ? *joined
                              : CopilotInstall(copilot_setup::InstallFailed{
                                    CopilotInstallStage::Install,
                                    "Copilot integration install task failed: " + joined.error()}));
}

constexpr CommandEntry kCommands[] = {
    async_command("cli_resolution", cli_resolution),
    argless_command("cli_version", cli_version),
    async_command("install_cli", install_cli),
    async_command("uninstall_cli", uninstall_cli),
    async_command("install_claude_plugin", install_claude_plugin),
    async_command("resolve_claude_plugin_installer", resolve_claude_plugin_installer),
    argless_command("copilot_status", copilot_status),
    argless_command("install_copilot_integration", install_copilot_integration),
};

} // namespace

CommandFamily tool_command_family() {
  return {kCommands, {}};
}

} // namespace zel::desktop
