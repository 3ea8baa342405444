#pragma once
// Where Claude Code's status line stands relative to the product's integration.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::setup {

// The product's status line is wired in; `chained` when another tool's preserved
// line still renders through the chain.
struct StatuslineInstalled {
  bool chained = false;
  bool operator==(const StatuslineInstalled&) const = default;
};

// Another tool's status line is configured; installing preserves and chains it.
struct StatuslineCustomPresent {
  std::string command;
  bool operator==(const StatuslineCustomPresent&) const = default;
};

// Claude Code is present but no status line is configured.
struct StatuslineMissing {
  bool operator==(const StatuslineMissing&) const = default;
};

// No Claude Code host was found.
struct StatuslineHostMissing {
  bool operator==(const StatuslineHostMissing&) const = default;
};

struct StatuslineVerdict
    : std::variant<StatuslineInstalled, StatuslineCustomPresent, StatuslineMissing, StatuslineHostMissing> {
  using variant::variant;
};

struct HomeEnvironment;

// What an install wrote: the settings file, and the chain script when the
// status line hands a preserved custom line to it.
struct StatuslineWiring {
  std::filesystem::path settings_path;
  std::optional<std::filesystem::path> chain_script;
};

// Points Claude Code's status line (in `<home>/.claude/settings.json`) at the
// `zel` tool. A custom line moves into the chain script and keeps rendering,
// unless `force` drops it. The settings file is replaced whole through a
// temporary file; nothing is written when it does not parse.
std::expected<StatuslineWiring, std::string> install_claude_statusline(const std::filesystem::path& home,
                                                                       bool force);

// Where the status line stands; reads only.
StatuslineVerdict read_statusline_state(const HomeEnvironment& env);

// The shell command Claude Code runs for the status line.
std::string statusline_command(bool chained);

} // namespace zel::setup

ZEL_JSON_DECLARE(zel::setup::StatuslineVerdict)
