#pragma once
// Which `zel` a terminal opened now would run, beside the Claude Code
// answers, for the page.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zel/json/codec.hpp"
#include "zel/setup/claude.hpp"
#include "zel/setup/statusline.hpp"

namespace zel::setup {

struct PlatformMacos {
  bool operator==(const PlatformMacos&) const = default;
};
struct PlatformLinux {
  bool operator==(const PlatformLinux&) const = default;
};
struct PlatformWsl {
  std::optional<std::string> distro;
  bool windows_interop = false;
  bool operator==(const PlatformWsl&) const = default;
};
struct PlatformWindows {
  bool operator==(const PlatformWindows&) const = default;
};
struct PlatformOther {
  std::string os;
  bool operator==(const PlatformOther&) const = default;
};
struct PlatformEnvironment
    : std::variant<PlatformMacos, PlatformLinux, PlatformWsl, PlatformWindows, PlatformOther> {
  using variant::variant;
};

struct TerminalMissing {
  bool operator==(const TerminalMissing&) const = default;
};
struct TerminalOurs {
  std::string path;
  std::optional<std::string> version;
  bool operator==(const TerminalOurs&) const = default;
};
struct TerminalForeign {
  std::string path;
  std::optional<std::string> version;
  bool shadows_ours = false;
  std::optional<std::string> ours;
  bool operator==(const TerminalForeign&) const = default;
};
struct TerminalDanglingOurs {
  std::string path;
  bool operator==(const TerminalDanglingOurs&) const = default;
};
struct TerminalCliVerdict
    : std::variant<TerminalMissing, TerminalOurs, TerminalForeign, TerminalDanglingOurs> {
  using variant::variant;
};

struct CliResolution {
  PlatformEnvironment platform = PlatformLinux{};
  TerminalCliVerdict terminal;
  HookCliVerdict hook;
  CurrentClaudeSessionVerdict current_session;
  StatuslineVerdict statusline = StatuslineMissing{};
};

// The managed copies, when a managed install record exists.
struct ManagedCliPaths {
  std::filesystem::path hook;
  std::optional<std::filesystem::path> target;
  const std::filesystem::path& managed() const { return target ? *target : hook; }
};

struct CliResolutionRequest {
  std::optional<std::string> host;
  std::optional<std::uint32_t> pid;
  std::optional<std::string> plugin_version;
};

// The PATH a new login shell gets, or the process's own.
struct PersistentPath {
  std::string value;
  bool from_process_environment = false;
};

// The login shell (SHELL, else /bin/sh) asked for its PATH in a clean
// environment under a short limit; else this process's PATH; else none.
std::optional<PersistentPath> read_persistent_path();

// The first regular executable file named `name` in the entries of `path`
// (split at ':', an empty entry is the working directory).
std::optional<std::filesystem::path> find_on_path(const std::optional<std::string>& path,
                                                  std::string_view name);

// Equal component by component: repeated separators and "." left out.
bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b);

// The entries of a PATH value, split at ':' (an empty entry stays).
std::vector<std::string> path_list_entries(std::string_view value);

// Equal component by component, else equal once both are canonical.
bool same_file_path(const std::filesystem::path& a, const std::filesystem::path& b);

// The last word `<exe> --version` prints, when it exits 0 with UTF-8 output.
std::optional<std::string> probe_cli_version(const std::filesystem::path& exe);

TerminalCliVerdict decide_terminal_verdict(const std::optional<std::string>& terminal_path,
                                           const std::optional<ManagedCliPaths>& managed,
                                           const std::optional<std::filesystem::path>& app_cli);

// Every answer afresh; never fails, blocks while its probes run.
CliResolution resolve_terminal_cli(const std::optional<ManagedCliPaths>& managed,
                                   const std::optional<std::filesystem::path>& app_cli,
                                   const CliResolutionRequest& request);

} // namespace zel::setup

ZEL_JSON_DECLARE(zel::setup::PlatformEnvironment)
ZEL_JSON_DECLARE(zel::setup::TerminalCliVerdict)
ZEL_JSON_DECLARE(zel::setup::CliResolution)
