#pragma once
// Where the managed `zel` copies live, the environment that decides it (taken
// once per operation), and the ownership record `cli-install.json`.

#include "zel/desktop/records/cli_install.hpp"
#include "zel/setup/cli.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace zel::desktop {

inline constexpr std::string_view kCliName = "zel";

struct InstallEnvironment {
  std::optional<std::string> home;
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> install_state_dir_override;
  // The PATH a new login shell gets, else this process's own.
  std::optional<setup::PersistentPath> persistent_path;
};

// The process environment now; with `persistent_path` the login shell is
// asked for its PATH.
InstallEnvironment capture_install_environment(bool persistent_path = true);

// ZEL_INSTALL_STATE_DIR when set and not empty, else $XDG_DATA_HOME/zel, else
// ~/.local/share/zel.
std::optional<std::filesystem::path>
install_state_dir_from_environment(const InstallEnvironment& environment);

// ~/.local/bin: the PATH-facing directory of the managed target.
std::optional<std::filesystem::path> user_cli_bin_dir(const InstallEnvironment& environment);
inline constexpr std::string_view kNoHomeText = "HOME is not set";

std::filesystem::path hook_anchor_path(const std::filesystem::path& install_state_dir);

// Nothing for a missing, unreadable or malformed record.
std::optional<CliInstallRecord> read_cli_install_record(const std::filesystem::path& path);

// Replaces the record whole through a temporary file beside it, creating its
// directory first; "record path has no parent: {}" or the system's text.
std::expected<void, std::string> write_cli_install_record(const std::filesystem::path& path,
                                                          const CliInstallRecord& record);

} // namespace zel::desktop
