#include "zel/desktop/supervision/login_item.hpp"

#include "zel/desktop/base/atomic_file.hpp"
#include "zel/desktop/supervision/daemon_autostart.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/service/registration.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLoginItemTarget = "zel_desktop::login_item";

// A desktop-entry Exec argument: double-quoted, with ", `, $ and \ escaped.
std::string quoted_exec_argument(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

} // namespace

std::optional<fs::path> login_item_path(const EnvLookup& env) {
  auto config_home = user_config_home(env);
  if (!config_home) return std::nullopt;
  return *config_home / "autostart" / (std::string(service::kServiceLabel) + ".desktop");
}

std::string login_item_entry(const fs::path& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=zel\n"
         "Comment=Keeps zel in the tray\n"
         "Icon=com.quarnel.zel\n"
         "Exec=" +
         quoted_exec_argument(program.string()) +
         " --tray\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::expected<void, std::string> enable_login_item(const SupervisionHost& host) {
  auto path = login_item_path(host.env);
  if (!path) return std::unexpected(std::string("neither XDG_CONFIG_HOME nor HOME is set"));
  if (!host.side_program_dir)
    return std::unexpected(std::string("the desktop executable's location is unknown"));
  const std::string entry = login_item_entry(*host.side_program_dir / "zel-desktop");
  auto written =
      replace_file_atomically(*path, [&]() -> std::expected<std::string, std::string> { return entry; });
  if (!written) return std::unexpected(written.error().text());
  return {};
}

void sync_login_item_at_startup(const fs::path& config_dir, const SupervisionHost& host) {
  if (appimage_autostart_refusal(host.env)) return;
  switch (background_service_install_state(config_dir, host)) {
  case ServiceInstallState::Ours:
    if (auto enabled = enable_login_item(host); enabled) {
      log_line(LogLevel::Info, kLoginItemTarget, "login_item: enabled (background service installed for us)");
    } else {
      log_line(LogLevel::Warn, kLoginItemTarget, "login_item: enable failed: " + enabled.error());
    }
    return;
  case ServiceInstallState::Unreadable:
    log_line(LogLevel::Info, kLoginItemTarget,
             "login_item: install state unknown (read error) — leaving it as-is");
    return;
  case ServiceInstallState::NotInstalled:
  case ServiceInstallState::Foreign:
    log_line(LogLevel::Info, kLoginItemTarget, "login_item: disabled (no background service for us)");
    return;
  }
}

} // namespace zel::desktop
