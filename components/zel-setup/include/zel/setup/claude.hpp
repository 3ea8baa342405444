#pragma once
// What Claude Code has of the product's plug-in, and whether a named Claude
// Code process still runs. Nothing here writes or fails: every problem is a
// verdict.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::setup {

// The home folder and PATH as the environment held them when captured.
struct HomeEnvironment {
  std::optional<std::filesystem::path> home;
  std::optional<std::string> path;
};

// HOME when set and not empty, else none; PATH verbatim when set.
HomeEnvironment capture_home_environment();

// Claude Code is there when its folder is a directory, or when a `claude`
// file lies in one of the PATH entries.
bool claude_host_present(const HomeEnvironment& env, const std::filesystem::path& claude_dir);

struct HookHostMissing {
  std::string host;
  std::vector<std::string> checked;
  bool operator==(const HookHostMissing&) const = default;
};
struct HookMissing {
  std::vector<std::string> checked;
  bool operator==(const HookMissing&) const = default;
};
struct HookInactiveCache {
  std::string version, hooks_path;
  bool operator==(const HookInactiveCache&) const = default;
};
struct HookStale {
  std::string version, hooks_path;
  bool operator==(const HookStale&) const = default;
};
struct HookOutdated {
  std::string installed, bundled, hooks_path;
  bool operator==(const HookOutdated&) const = default;
};
struct HookOk {
  std::string version, hooks_path;
  bool operator==(const HookOk&) const = default;
};
struct HookUnknown {
  std::string version, hooks_path, reason;
  bool operator==(const HookUnknown&) const = default;
};

struct HookCliVerdict : std::variant<HookHostMissing, HookMissing, HookInactiveCache, HookStale, HookOutdated,
                                     HookOk, HookUnknown> {
  using variant::variant;
};

// Whether the plug-in is installed for Claude Code, sound and current.
// `shipped_version` is the plug-in version that comes with the desktop.
HookCliVerdict probe_claude_integration(const HomeEnvironment& env,
                                        const std::optional<std::string>& shipped_version);

// A one-line account of a verdict for the log.
std::string describe_hook_verdict(const HookCliVerdict& verdict);

// The budget of one plug-in install or update inside Claude Code.
constexpr std::chrono::seconds claude_plugin_install_timeout() {
  return std::chrono::seconds(450);
}

// Version texts compared by their numeric dot segments, then as bytes.
bool version_less(std::string_view a, std::string_view b);
// Only the numeric dot segments (so "1.02" equals "1.2", "1.2" is below "1.2.0").
bool version_segments_less(std::string_view a, std::string_view b);

struct SessionNotRequested {
  bool operator==(const SessionNotRequested&) const = default;
};
struct SessionUnsupportedHost {
  std::string host;
  bool operator==(const SessionUnsupportedHost&) const = default;
};
struct SessionHostPidLive {
  std::string host;
  std::uint32_t pid = 0;
  bool operator==(const SessionHostPidLive&) const = default;
};
struct SessionHostPidMissing {
  std::string host;
  std::uint32_t pid = 0;
  bool operator==(const SessionHostPidMissing&) const = default;
};

struct CurrentClaudeSessionVerdict
    : std::variant<SessionNotRequested, SessionUnsupportedHost, SessionHostPidLive, SessionHostPidMissing> {
  using variant::variant;
};

// Whether the named host ("claudecode") runs as process `pid`.
CurrentClaudeSessionVerdict current_claude_session_verdict(const std::optional<std::string>& host,
                                                           std::optional<std::uint32_t> pid);

} // namespace zel::setup

ZEL_JSON_DECLARE(zel::setup::HookCliVerdict)
ZEL_JSON_DECLARE(zel::setup::CurrentClaudeSessionVerdict)
