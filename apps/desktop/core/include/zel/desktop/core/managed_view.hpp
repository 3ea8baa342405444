// The desktop's managed-settings view built from the effective settings, and
// the small policy checks that commands share.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zel/desktop/records/managed_settings.hpp"
#include "zel/managed_config/settings.hpp"

namespace zel::desktop {

// The view afresh from the sources; never fails (problems become errors).
managed_settings::ManagedSettingsStatusView load_managed_settings_view(
    const std::filesystem::path& config_dir, const managed_config::DesktopPreferenceInputs& inputs,
    const managed_config::MachinePolicy& policy = managed_config::MachinePolicy::system());

// Removes the unlocked discovery entries (their values would only repeat an unknown preference).
void prune_discovery_settings_view(managed_settings::ManagedSettingsStatusView& view);

// Whether two service URLs name the same server: their validated forms when
// both validate, else their trimmed texts.
bool same_server_url(std::string_view a, std::string_view b);

managed_settings::ManagedSettingErrorView
map_managed_setting_error(const managed_config::ManagedConfigError& error);

struct PolicyBoolean {
  std::optional<bool> value; // none when unset or not a Boolean
  bool locked = false;
};

// One key of the view built with every local input unknown.
PolicyBoolean
managed_policy_boolean(const std::filesystem::path& config_dir, std::string_view key,
                       const managed_config::MachinePolicy& policy = managed_config::MachinePolicy::system());

// The command result: {"fingerprint","values","errors","unknownKeys"}.
std::string managed_settings_status_to_json(const managed_settings::ManagedSettingsStatusView& view);

} // namespace zel::desktop
