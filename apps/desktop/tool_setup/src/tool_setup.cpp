#include "zel/desktop/tool_setup/tool_setup.hpp"

#include "zel/desktop/cli_install/cli_artifacts.hpp"
#include "zel/desktop/cli_install/cli_discovery.hpp"
#include "zel/desktop/cli_install/process_runner.hpp"
#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/json/codec.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace zel::desktop {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kCopilotInstallLimit = 75s;
constexpr auto kPluginInstallLimit = 480s; // the plug-in installer's own 450 s, plus 30 s
constexpr std::string_view kToolMissing = "The bundled zel CLI was not found in this app build";

std::string exit_failure(const std::string& display, const CapturedOutput& output) {
  return fmt::format("`{}` failed with {}{}", display, exit_status_wording(output),
                     format_process_output_tail(output.stdout_bytes, output.stderr_bytes));
}

bool exited_zero(const CapturedOutput& output) {
  return output.status == 0 && output.signal == 0;
}

// A run that exits 0, or its failure text.
std::expected<CapturedOutput, std::string>
run_to_success(const fs::path& tool, const std::vector<std::string>& args, std::chrono::seconds limit) {
  auto output = run_command_captured(tool.string(), args, limit);
  if (!output) return std::unexpected(output.error());
  if (!exited_zero(*output))
    return std::unexpected(exit_failure(command_display(tool.string(), args), *output));
  return output;
}

bool regular_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

} // namespace

std::expected<fs::path, std::string> locate_setup_tool() {
  return locate_setup_tool(find_bundled_binary("zel", {"zel-desktop", "zeld"}));
}

std::expected<fs::path, std::string> locate_setup_tool(const std::optional<fs::path>& shipped) {
  if (shipped) return *shipped;
  if (auto installed = locate_cli_executable()) return *installed;
  return std::unexpected(std::string(kToolMissing));
}

CopilotSetupStatus read_copilot_setup_status() {
  auto tool = locate_setup_tool();
  if (!tool) return copilot_setup::Failed{tool.error()};
  auto report = run_copilot_status_probe(tool->string(), copilot_status_args());
  if (!report) return copilot_setup::Failed{report.error()};
  return copilot_setup::Ready{std::move(*report)};
}

CopilotInstall run_copilot_integration_install() {
  using copilot_setup::InstallFailed;
  auto tool = locate_setup_tool();
  if (!tool) return InstallFailed{CopilotInstallStage::ResolveInstaller, tool.error()};
  const std::vector<std::string> args{"copilot", "install", "--json"};
  auto output = run_to_success(*tool, args, kCopilotInstallLimit);
  if (!output) return InstallFailed{CopilotInstallStage::Install, output.error()};
  // One JSON value, only blanks around it; the value itself is not used.
  if (auto value = json::from_text<json::Value>(output->stdout_bytes); !value)
    return InstallFailed{CopilotInstallStage::Install,
                         fmt::format("`{}` returned invalid JSON: {}{}",
                                     command_display(tool->string(), args), value.error().text(),
                                     format_process_output_tail(output->stdout_bytes, output->stderr_bytes))};
  auto report = run_copilot_status_probe(tool->string(), copilot_status_args());
  if (!report) return InstallFailed{CopilotInstallStage::VerifyStatus, report.error()};
  return copilot_setup::Done{std::move(*report)};
}

ClaudePluginInstall run_claude_plugin_install(ClaudePluginAction action,
                                              const std::optional<std::string>& source,
                                              const std::optional<fs::path>& marketplace) {
  using claude_plugin::InstallFailed;
  auto tool = locate_setup_tool();
  if (!tool) return InstallFailed{ClaudePluginStage::ResolveInstaller, tool.error()};
  auto lists = claude_plugin_install_args(action, source, marketplace);
  if (!lists) return InstallFailed{ClaudePluginStage::ResolveInstaller, lists.error()};
  for (const auto& args : *lists)
    if (auto run = run_to_success(*tool, args, kPluginInstallLimit); !run)
      return InstallFailed{ClaudePluginStage::Install, run.error()};
  return claude_plugin::Done{};
}

ClaudePluginResolve locate_claude_plugin_installer(ClaudePluginAction action,
                                                   const std::optional<std::string>& source,
                                                   const std::optional<fs::path>& marketplace) {
  auto tool = locate_setup_tool();
  if (!tool) return claude_plugin::Failed{tool.error()};
  auto lists = claude_plugin_install_args(action, source, marketplace);
  if (!lists) return claude_plugin::Failed{lists.error()};
  return claude_plugin::Resolved{path_display_string(*tool)};
}

bool is_plugin_marketplace_dir(const fs::path& dir) {
  return regular_file(dir / ".claude-plugin" / "marketplace.json") &&
         regular_file(dir / "plugins" / "orvo-peer" / ".claude-plugin" / "plugin.json");
}

std::optional<fs::path> bundled_plugin_marketplace_dir() {
  if (auto dir = executable_dir()) {
    const fs::path shipped = *dir / "claude-plugin-marketplace";
    if (is_plugin_marketplace_dir(shipped)) return shipped;
  }
#ifdef ZEL_SOURCE_TREE
  std::error_code ec;
  const fs::path source = fs::canonical(ZEL_SOURCE_TREE, ec);
  if (!ec && is_plugin_marketplace_dir(source)) return source;
#endif
  return std::nullopt;
}

std::optional<std::string> plugin_marketplace_version(const fs::path& marketplace) {
  std::ifstream in(marketplace / "plugins" / "orvo-peer" / ".claude-plugin" / "plugin.json",
                   std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto manifest = json::from_text<json::Value>(text.str());
  if (!manifest || !manifest->is_object()) return std::nullopt;
  const json::Value* version = manifest->find("version");
  if (!version || !version->is_string()) return std::nullopt;
  return std::string(version->as_string());
}

std::optional<std::string> bundled_plugin_version() {
  auto dir = bundled_plugin_marketplace_dir();
  if (!dir) return std::nullopt;
  return plugin_marketplace_version(*dir);
}

} // namespace zel::desktop
