#pragma once
// The login item starts the desktop at log-on, hidden in the tray. It is an
// XDG autostart entry, $XDG_CONFIG_HOME/autostart/com.quarnel.zel.desktop,
// running "zel-desktop --tray", wanted exactly when this app's own background
// service supervises the daemon of the configuration directory.

#include <expected>
#include <filesystem>
#include <string>

#include "zel/desktop/supervision/service_registration.hpp"

namespace zel::desktop {

// The entry's path; nothing without XDG_CONFIG_HOME or HOME.
std::optional<std::filesystem::path> login_item_path(const EnvLookup& env);

// The entry's text for the desktop executable at `program`.
std::string login_item_entry(const std::filesystem::path& program);

// Writes the entry atomically (for `zel-desktop` beside the side programs).
std::expected<void, std::string> enable_login_item(const SupervisionHost& host = process_supervision_host());

// Enables the login item when the service is ours; never removes it.
void sync_login_item_at_startup(const std::filesystem::path& config_dir,
                                const SupervisionHost& host = process_supervision_host());

} // namespace zel::desktop
