#pragma once
// The blocking bodies of the Claude Code plug-in and Copilot commands: each
// runs the `zel` tool under its limit and answers with a result record; every
// failure is a value of that record.

#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/records/command_records.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zel::desktop {

// The `zel` beside the executable, else the one a terminal would find
// (`locate_cli_executable`: a `zel` on PATH that answers `--version`, then the
// install folders), else the failure "The bundled zel CLI was not found in
// this app build".
std::expected<std::filesystem::path, std::string> locate_setup_tool();
// The same search with the shipped copy's lookup already made.
std::expected<std::filesystem::path, std::string>
locate_setup_tool(const std::optional<std::filesystem::path>& shipped);

CopilotSetupStatus read_copilot_setup_status();
CopilotInstall run_copilot_integration_install();
ClaudePluginInstall run_claude_plugin_install(ClaudePluginAction action,
                                              const std::optional<std::string>& source,
                                              const std::optional<std::filesystem::path>& marketplace);
ClaudePluginResolve locate_claude_plugin_installer(ClaudePluginAction action,
                                                   const std::optional<std::string>& source,
                                                   const std::optional<std::filesystem::path>& marketplace);

// Both `.claude-plugin/marketplace.json` and
// `plugins/orvo-peer/.claude-plugin/plugin.json` are regular files.
bool is_plugin_marketplace_dir(const std::filesystem::path& dir);

// `claude-plugin-marketplace` beside the executable when it is a marketplace
// (in development builds made so, else the source tree's root).
std::optional<std::filesystem::path> bundled_plugin_marketplace_dir();
// The `version` text of `marketplace`'s plug-in manifest.
std::optional<std::string> plugin_marketplace_version(const std::filesystem::path& marketplace);
std::optional<std::string> bundled_plugin_version();

// cli_resolution, cli_version, install_cli, uninstall_cli and the plug-in and
// Copilot commands.
CommandFamily tool_command_family();

} // namespace zel::desktop
