#include "zel/desktop/cli_install/cli_layout.hpp"

#include "zel/install_state/store.hpp"
#include "zel/platform/env.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/platform/utf8.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

using zel::platform::env_text;

bool valid_utf8(const std::optional<std::string>& text) {
  return !text || platform::utf8_lossy(*text) == *text;
}

} // namespace

InstallEnvironment capture_install_environment(bool persistent_path) {
  return InstallEnvironment{.home = env_text("HOME"),
                            .xdg_data_home = env_text("XDG_DATA_HOME"),
                            .install_state_dir_override = env_text("ZEL_INSTALL_STATE_DIR"),
                            .persistent_path =
                                persistent_path ? setup::read_persistent_path() : std::nullopt};
}

std::optional<fs::path> install_state_dir_from_environment(const InstallEnvironment& environment) {
  return install_state::platform_data_dir(install_state::PlatformKind::Unix, environment.home,
                                          environment.xdg_data_home, std::nullopt, std::nullopt,
                                          environment.install_state_dir_override);
}

std::optional<fs::path> user_cli_bin_dir(const InstallEnvironment& environment) {
  if (!environment.home || environment.home->empty()) return std::nullopt;
  return fs::path(*environment.home) / ".local" / "bin";
}

fs::path hook_anchor_path(const fs::path& install_state_dir) {
  return install_state_dir / "bin" / kCliName;
}

std::optional<CliInstallRecord> read_cli_install_record(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  auto record = json::from_text<CliInstallRecord>(text.str());
  if (!record) return std::nullopt;
  return std::move(*record);
}

std::expected<void, std::string> write_cli_install_record(const fs::path& path,
                                                          const CliInstallRecord& record) {
  const fs::path parent = path.parent_path();
  if (parent.empty())
    return std::unexpected("record path has no parent: " + platform::utf8_lossy(path.native()));
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return std::unexpected(ec.message());
  if (!valid_utf8(record.target) || !valid_utf8(record.hook) || !valid_utf8(record.app_path) ||
      !valid_utf8(record.path_dir))
    return std::unexpected(std::string("path contains invalid UTF-8 characters"));
  auto replaced = platform::replace_file_contents(path, json::to_pretty_text(record), ".tmp", "");
  if (!replaced) return std::unexpected(replaced.error().code.message());
  return {};
}

} // namespace zel::desktop
