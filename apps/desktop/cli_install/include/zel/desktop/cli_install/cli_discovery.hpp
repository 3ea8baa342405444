#pragma once
// Which `zel` the user's terminal would find, its version, and the tool's
// arguments for installing or updating the Claude Code plug-in. Blocking.

#include "zel/desktop/cli_install/cli_layout.hpp"
#include "zel/desktop/records/command_records.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zel::desktop {

// The installed places a `zel` is looked for, in order: ~/.local/bin/zel,
// <install-state>/bin/zel, ~/.zel/bin/zel.
std::vector<std::filesystem::path> cli_candidate_paths(const InstallEnvironment& environment);

// The bare name `zel` when `zel --version` on PATH exits 0, else the first
// candidate that is a regular file, else the `zel` beside the executable.
std::optional<std::filesystem::path> locate_cli_executable();

// The last word the located tool's `--version` prints, when it exits 0.
std::optional<std::string> read_cli_version();

// One argument list: "plugin", "install"|"update" and, with a source (the
// trimmed `source` when not blank, else the marketplace folder), "--source" and
// it. An install without a source fails.
std::expected<std::vector<std::vector<std::string>>, std::string>
claude_plugin_install_args(ClaudePluginAction action, const std::optional<std::string>& source,
                           const std::optional<std::filesystem::path>& marketplace);

} // namespace zel::desktop
