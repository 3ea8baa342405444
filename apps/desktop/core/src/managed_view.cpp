#include "zel/desktop/core/managed_view.hpp"

#include <algorithm>
#include <array>

#include "zel/managed_config/server_url.hpp"
#include "zel/url.hpp"

namespace zel::desktop {

namespace {

using managed_settings::ManagedSettingsStatusView;
using managed_settings::ManagedSettingView;

managed_settings::ManagedSettingsValue view_value(const managed_config::ManagedValue& value) {
  if (auto* flag = std::get_if<bool>(&value)) return managed_settings::setting_value::Boolean{*flag};
  return managed_settings::setting_value::String{std::get<std::string>(value)};
}

constexpr std::array<std::string_view, 8> kTopLevelScreens = {
    "screen.home.enabled",      "screen.inbox.enabled", "screen.rooms.enabled",    "screen.agents.enabled",
    "screen.analytics.enabled", "screen.sonar.enabled", "screen.contacts.enabled", "screen.sessions.enabled"};

constexpr std::array<std::string_view, 3> kDiscoveryKeys = {
    "discovery.lan.enabled", "discovery.lan.room_titles.enabled", "discovery.lan.cost.enabled"};

bool is_false(const ManagedSettingView& view) {
  auto* flag = std::get_if<managed_settings::setting_value::Boolean>(&view.effective_value);
  return flag && !flag->value;
}

} // namespace

managed_settings::ManagedSettingErrorView
map_managed_setting_error(const managed_config::ManagedConfigError& error) {
  using Kind = managed_config::ManagedConfigErrorKind;
  // A source's own failure text can name paths and system errors: the page gets a fixed sentence.
  return {error.key, error.source, error.kind,
          error.kind == Kind::SourceUnreadable ? std::string("Managed settings source could not be read.")
                                               : error.message};
}

ManagedSettingsStatusView load_managed_settings_view(const std::filesystem::path& config_dir,
                                                     const managed_config::DesktopPreferenceInputs& inputs,
                                                     const managed_config::MachinePolicy& policy) {
  const auto service = managed_config::compiled_service_url();
  auto settings = managed_config::resolve_effective_settings(config_dir, service, inputs, policy);
  ManagedSettingsStatusView view;
  for (const auto& [key, setting] : settings.values)
    view.values.emplace(
        key, ManagedSettingView{view_value(setting.effective_value), setting.source, setting.locked});

  // Without a managed analytics setting the entry shows where the service comes from.
  auto config = managed_config::load_managed_sources(config_dir, policy);
  if (!config.analytics_product_enabled) {
    auto server = managed_config::resolve_server_base_url(config, service);
    view.values["analytics.product.enabled"] =
        ManagedSettingView{managed_settings::setting_value::Boolean{true}, server.source, false};
  }

  for (const auto& error : settings.errors)
    view.errors.push_back(map_managed_setting_error(error));
  const bool all_screens_off = std::ranges::all_of(kTopLevelScreens, [&](std::string_view key) {
    auto it = view.values.find(std::string(key));
    return it != view.values.end() && is_false(it->second);
  });
  if (all_screens_off)
    view.errors.push_back({std::string("screen.home.enabled"), view.values.at("screen.home.enabled").source,
                           managed_settings::ManagedSettingErrorViewKind::InvalidValue,
                           "Home remains available because policy disabled every top-level screen."});

  view.fingerprint = json::to_compact_text(view.values);
  view.unknown_keys = std::move(settings.unknown_keys);
  return view;
}

void prune_discovery_settings_view(ManagedSettingsStatusView& view) {
  for (auto key : kDiscoveryKeys) {
    auto it = view.values.find(std::string(key));
    if (it != view.values.end() && !it->second.locked) view.values.erase(it);
  }
}

bool same_server_url(std::string_view a, std::string_view b) {
  auto left = managed_config::validate_server_url(a);
  auto right = managed_config::validate_server_url(b);
  if (left && right) return left->serialize() == right->serialize();
  return url::trim_whitespace(a) == url::trim_whitespace(b);
}

PolicyBoolean managed_policy_boolean(const std::filesystem::path& config_dir, std::string_view key,
                                     const managed_config::MachinePolicy& policy) {
  auto view = load_managed_settings_view(config_dir, {}, policy);
  auto it = view.values.find(std::string(key));
  if (it == view.values.end()) return {};
  PolicyBoolean answer{std::nullopt, it->second.locked};
  if (auto* flag = std::get_if<managed_settings::setting_value::Boolean>(&it->second.effective_value))
    answer.value = flag->value;
  return answer;
}

std::string managed_settings_status_to_json(const ManagedSettingsStatusView& view) {
  return json::to_compact_text(view);
}

} // namespace zel::desktop
