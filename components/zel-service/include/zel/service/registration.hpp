#pragma once
// Helpers for reading the daemon's background-service registration. On Linux
// the command-line tool `zel` registers the daemon as a systemd user unit
// (the scheduled task of the Windows build) or, without a user manager, as an
// XDG autostart entry (the Run value). These functions read such files and
// compare the paths they name; they start no process and keep no state.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::service {

// The name of the unit and of the autostart entry.
inline constexpr std::string_view kServiceLabel = "com.quarnel.zel";
// "com.quarnel.zel.service" in `systemd/user`.
std::string unit_file_name();
// "com.quarnel.zel.daemon.desktop" in `autostart` (the login item of the
// desktop itself owns "com.quarnel.zel.desktop").
std::string daemon_autostart_file_name();

// Removes Unicode white space at both ends of UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);

// The value of `key` in `section` of an INI-style file (systemd unit, desktop
// entry): the first "key=value" line of that section, the value with its
// white space trimmed at both ends. Comments (# or ;) and other sections are
// skipped. An empty value is no value.
std::optional<std::string> ini_value(std::string_view document, std::string_view section,
                                     std::string_view key);

// Splits a service command line (ExecStart=, Exec=) into arguments: white
// space separates; double and single quotes group; a backslash outside single
// quotes takes the next character literally. An argument that ends up empty
// is never emitted.
std::vector<std::string> split_service_command_line(std::string_view line);

// The argument that follows the first "--config-dir" (separate form only).
std::optional<std::string> config_dir_from_command_line(std::string_view line);
// The first argument.
std::optional<std::string> program_from_command_line(std::string_view line);

// Trims white space, strips leading and trailing double quotes and removes
// trailing slashes down to the root. Linux paths keep their letter case.
std::string normalize_service_path(std::string_view path);
bool same_normalized_path(std::string_view a, std::string_view b);
bool same_service_path(const std::filesystem::path& a, const std::filesystem::path& b);

// "<prefix>/Cellar/<formula>/<version>/<tail>" -> "<prefix>/opt/<formula>/<tail>".
std::optional<std::string> homebrew_opt_path(std::string_view path);
// The canonical path, or the path itself when it cannot be resolved; the
// Homebrew "opt" form when that resolves to the same file.
std::filesystem::path stable_daemon_path(const std::filesystem::path& path);

// The texts of the path's components in order (root included).
std::vector<std::string> path_component_texts(const std::filesystem::path& path);
// "<x>.app" / "Contents" / "MacOS" appear as three consecutive components.
bool is_inside_app_bundle(const std::filesystem::path& path);

// The registered program is this app's daemon: inside an app bundle, or
// exactly the stable daemon path text.
bool is_app_owned_program(const std::optional<std::string>& program, std::string_view stable_daemon_path);
// The registered program is an app bundle's daemon but not the current one.
bool is_stale_bundle_program(const std::optional<std::string>& program, std::string_view stable_daemon_path);

} // namespace zel::service
