#pragma once
// The bodies of the settings page's analytics commands: the status view, the
// consent switch, and for a customer-hosted deployment the export and repair of
// the encrypted local store. They wait on lock files and read the whole
// database, so the commands run them on the blocking pool. Refusals are texts.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "zel/analytics/control.hpp"
#include "zel/desktop/core/picked_files.hpp"
#include "zel/desktop/records/analytics_status.hpp"

namespace zel::desktop {

// What these commands need of the desktop's analytics state, fixed at start-up.
struct AnalyticsSettings {
  std::string_view mode; // "off", "posthog" or "local"
  bool managed_disabled = false;
  std::filesystem::path config_dir;
  std::shared_ptr<analytics::AnalyticsPolicy> policy; // absent when the control record did not open
};

std::expected<AnalyticsStatus, std::string> analytics_status_view(const AnalyticsSettings& settings);
std::expected<void, std::string> set_analytics_enabled(const AnalyticsSettings& settings, bool enabled);
// `output` must be a target chosen in the native save dialog this run.
std::expected<double, std::string> export_local_analytics(const AnalyticsSettings& settings,
                                                          const PickedFiles& picked,
                                                          const std::string& output);
// The quarantined name of the old database.
std::expected<std::string, std::string> repair_local_analytics(const AnalyticsSettings& settings);

} // namespace zel::desktop
