#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zel::desktop {

// Reads one environment variable: nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment as an EnvLookup.
EnvLookup process_environment();

// Fills the process-wide configuration-directory override. Written at most
// once, before anything resolves the directory; a second call is ignored.
void set_config_dir_override(std::filesystem::path dir);
std::optional<std::filesystem::path> config_dir_override();

// The configuration directory, resolved anew on every call: the override,
// else ZEL_CONFIG_DIR, else the platform's per-user data location + "zel".
std::filesystem::path resolve_config_dir();

// The daemon endpoint path: the configuration directory joined with "zel.sock".
std::filesystem::path daemon_socket_path();

// The resolution rule as a pure function of an override and an environment.
std::filesystem::path resolve_config_dir_in(const std::optional<std::filesystem::path>& override_dir,
                                            const EnvLookup& env);

// The per-user base location for each platform; both are kept so that each
// rule can be checked on any build machine.
// Windows: LOCALAPPDATA, else USERPROFILE, else HOMEDRIVE+HOMEPATH, else ".".
std::filesystem::path windows_profile_base(const EnvLookup& env);
// Unix: XDG_DATA_HOME, else HOME/.local/share, else "." (empty values don't count).
std::filesystem::path unix_profile_base(const EnvLookup& env);

} // namespace zel::desktop
