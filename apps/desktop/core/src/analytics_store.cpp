#include "zel/desktop/core/analytics_store.hpp"

#include "zel/analytics_local/bootstrap.hpp"
#include "zel/analytics_local/export.hpp"

namespace zel::desktop {

namespace local = zel::analytics_local;

namespace {

LocalAnalyticsStatus view_of(const local::LocalStoreStatus& s) {
  LocalAnalyticsStatus view;
  view.event_count = static_cast<double>(s.event_count);
  view.logical_bytes = static_cast<double>(s.logical_bytes);
  view.physical_bytes = static_cast<double>(s.physical_bytes);
  view.retention_days = static_cast<std::uint32_t>(s.retention_days);
  view.max_logical_bytes = static_cast<double>(s.max_logical_bytes);
  view.key_protection = s.key_protection;
  view.dropped_events = static_cast<double>(s.dropped_events);
  view.write_errors = static_cast<double>(s.write_errors);
  if (s.last_recovery) {
    view.last_recovery = LocalAnalyticsRecovery{static_cast<double>(s.last_recovery->recovered_at_ms),
                                                s.last_recovery->reason, s.last_recovery->quarantined_name};
  }
  return view;
}

} // namespace

std::expected<AnalyticsStatus, std::string> analytics_status_view(const AnalyticsSettings& settings) {
  bool consent = false;
  if (settings.policy) {
    auto state = settings.policy->load();
    if (!state) return std::unexpected(state.error().text());
    consent = state->product_analytics_enabled;
  }
  AnalyticsStatus status;
  status.mode = std::string(settings.mode);
  status.managed_disabled = settings.managed_disabled;
  status.enabled = consent && !settings.managed_disabled && settings.mode != "off";
  if (settings.mode == "local") {
    auto store = local::open_store_with_recovery(settings.config_dir);
    if (!store) return std::unexpected(store.error().text());
    auto read = store->status();
    if (!read) return std::unexpected(read.error().text());
    status.local = view_of(*read);
  }
  return status;
}

std::expected<void, std::string> set_analytics_enabled(const AnalyticsSettings& settings, bool enabled) {
  if (enabled && settings.managed_disabled)
    return std::unexpected("analytics is disabled by administrator policy");
  if (enabled && settings.mode == "off")
    return std::unexpected("analytics is unavailable for this deployment");
  if (!settings.policy) return std::unexpected("analytics policy is unavailable");
  if (auto set = settings.policy->set_product_analytics_enabled(enabled); !set) {
    return std::unexpected(set.error().text());
  }
  return {};
}

std::expected<double, std::string> export_local_analytics(const AnalyticsSettings& settings,
                                                          const PickedFiles& picked,
                                                          const std::string& output) {
  if (settings.mode != "local")
    return std::unexpected("local analytics export is available only for customer-hosted Orvo");
  // The page names the file; only one the user chose in the save dialog is written.
  if (!picked.is_save_target(output)) {
    return std::unexpected("local analytics export writes only to a file chosen in the save dialog: " +
                           output);
  }
  auto store = local::open_store_for_export(settings.config_dir);
  if (!store) return std::unexpected(store.error().text());
  auto summary = local::export_local_store(*store, output, std::nullopt, std::nullopt);
  if (!summary) return std::unexpected(summary.error().text());
  return static_cast<double>(summary->event_count);
}

std::expected<std::string, std::string> repair_local_analytics(const AnalyticsSettings& settings) {
  if (settings.mode != "local")
    return std::unexpected("local analytics repair is available only for customer-hosted Orvo");
  auto outcome = local::repair_local_store(settings.config_dir, "settings repair", false);
  if (!outcome) return std::unexpected(outcome.error().text());
  return outcome->recovery.quarantined_name;
}

} // namespace zel::desktop
