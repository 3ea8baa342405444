#include "zel/desktop/cli_install/cli_discovery.hpp"

#include "zel/desktop/cli_install/cli_artifacts.hpp"
#include "zel/desktop/cli_install/process_runner.hpp"
#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/service/registration.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

std::vector<fs::path> cli_candidate_paths(const InstallEnvironment& environment) {
  std::vector<fs::path> out;
  if (auto bin = user_cli_bin_dir(environment)) out.push_back(*bin / kCliName);
  if (auto state = install_state_dir_from_environment(environment)) out.push_back(hook_anchor_path(*state));
  if (environment.home && !environment.home->empty())
    out.push_back(fs::path(*environment.home) / ".zel" / "bin" / kCliName);
  return out;
}

std::optional<fs::path> locate_cli_executable() {
  auto on_path = run_command_captured(std::string(kCliName), {"--version"}, default_child_limit);
  if (on_path && on_path->status == 0 && on_path->signal == 0) return fs::path(kCliName);
  for (const auto& candidate : cli_candidate_paths(capture_install_environment(false))) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return find_bundled_binary(kCliName, {"zel-desktop", "zeld"});
}

std::optional<std::string> read_cli_version() {
  auto located = locate_cli_executable();
  if (!located) return std::nullopt;
  return setup::probe_cli_version(*located);
}

std::expected<std::vector<std::vector<std::string>>, std::string>
claude_plugin_install_args(ClaudePluginAction action, const std::optional<std::string>& source,
                           const std::optional<fs::path>& marketplace) {
  std::optional<std::string> chosen;
  if (source) {
    const std::string_view trimmed = service::trim_unicode_space(*source);
    if (!trimmed.empty()) chosen = std::string(trimmed);
  }
  if (!chosen && marketplace) chosen = path_display_string(*marketplace);
  const bool install = action == ClaudePluginAction::Install;
  if (install && !chosen)
    return std::unexpected(std::string("Bundled Claude plugin marketplace was not found in this app build"));
  std::vector<std::string> args{"plugin", install ? "install" : "update"};
  if (chosen) {
    args.emplace_back("--source");
    args.push_back(*chosen);
  }
  return std::vector<std::vector<std::string>>{std::move(args)};
}

} // namespace zel::desktop
