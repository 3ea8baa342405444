#include "zel/managed_config/settings.hpp"

#include "zel/json/writer.hpp"
#include "zel/managed_config/server_url.hpp"
#include "zel/platform/sha256.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

#ifndef ZEL_COMPILED_SERVICE_URL
#define ZEL_COMPILED_SERVICE_URL "https://orvo.example"
#endif

namespace zel::managed_config {

std::string_view compiled_service_url() noexcept {
  return ZEL_COMPILED_SERVICE_URL;
}

namespace {

using Source = ManagedConfigSource;

// Every key of the table, once.
const std::set<std::string, std::less<>>& known_keys() {
  static const auto keys = [] {
    std::set<std::string, std::less<>> out;
    for (auto& row : build_managed_policy_table())
      out.insert(row.key);
    return out;
  }();
  return keys;
}

void merge_boolean(ManagedConfig& config, const ManagedConfigLayer& layer, const std::string& key,
                   std::optional<ManagedEntry<bool>>& entry) {
  if (entry) return;
  auto member = layer.values.find(key);
  if (member == layer.values.end()) return;
  if (!member->second.is_bool()) {
    config.errors.push_back(ManagedConfigError::invalid_type(key, "expected a Boolean", layer.source));
    return;
  }
  entry = ManagedEntry<bool>{member->second.as_bool(), true, layer.source};
}

std::string revision_of(std::string_view compact_json) {
  return "sha256:" + platform::hex_prefix(platform::sha256(compact_json), 32);
}

} // namespace

void merge_managed_layer(ManagedConfig& config, const ManagedConfigLayer& layer) {
  config.errors.insert(config.errors.end(), layer.errors.begin(), layer.errors.end());
  const bool onprem = layer.source == Source::LocalOnPrem;
  for (const auto& [key, value] : layer.values) {
    bool allowed = onprem ? key == "server.base_url" : known_keys().contains(key);
    if (!allowed) config.unknown_keys.push_back(key);
  }

  if (auto member = layer.values.find("server.base_url");
      !config.server_base_url && member != layer.values.end()) {
    if (!member->second.is_string()) {
      config.errors.push_back(
          ManagedConfigError::invalid_type("server.base_url", "expected a string", layer.source));
    } else if (auto url = validate_server_url(member->second.as_string()); !url) {
      config.errors.push_back(
          ManagedConfigError::invalid_value("server.base_url", url.error(), layer.source));
    } else {
      config.server_base_url = ManagedEntry<std::string>{url->serialize(), !onprem, layer.source};
    }
  }
  if (onprem) return;

  merge_boolean(config, layer, "experiments.enabled", config.experiments_enabled);
  for (const auto& screen : managed_screens) {
    std::optional<ManagedEntry<bool>> entry;
    if (auto it = config.screens.find(screen.screen); it != config.screens.end()) entry = it->second;
    merge_boolean(config, layer, std::string(screen.key), entry);
    if (entry) config.screens[screen.screen] = *entry;
  }
  merge_boolean(config, layer, "updates.enabled", config.updates_enabled);
  if (auto member = layer.values.find("updates.ring"); !config.updates_ring && member != layer.values.end()) {
    if (!member->second.is_string()) {
      config.errors.push_back(
          ManagedConfigError::invalid_type("updates.ring", "expected a string", layer.source));
    } else if (auto ring = parse_update_ring(member->second.as_string()); !ring) {
      config.errors.push_back(ManagedConfigError::invalid_value(
          "updates.ring", "expected stable, beta, or nightly", layer.source));
    } else {
      config.updates_ring = ManagedEntry<UpdateRing>{*ring, true, layer.source};
    }
  }
  merge_boolean(config, layer, "analytics.product.enabled", config.analytics_product_enabled);
  merge_boolean(config, layer, "discovery.lan.enabled", config.discovery_lan_enabled);
  merge_boolean(config, layer, "discovery.lan.room_titles.enabled", config.discovery_lan_room_titles_enabled);
  merge_boolean(config, layer, "discovery.lan.cost.enabled", config.discovery_lan_cost_enabled);
}

ManagedConfig load_managed_sources(const std::filesystem::path& config_dir, const MachinePolicy& policy) {
  ManagedConfig config;
  merge_managed_layer(config, read_linux_machine_policy(policy));
  merge_managed_layer(
      config, read_managed_layer_file(config_dir / "managed-config.json", Source::UserConfigurationFile));
  merge_managed_layer(config, read_managed_layer_file(onprem_server_file(config_dir), Source::LocalOnPrem));
  std::ranges::sort(config.unknown_keys);
  auto repeated = std::ranges::unique(config.unknown_keys);
  config.unknown_keys.erase(repeated.begin(), repeated.end());
  return config;
}

ResolvedServerUrl resolve_server_base_url(const ManagedConfig& config, std::string_view default_url) {
  ResolvedServerUrl resolved;
  if (config.server_base_url) {
    resolved.url = config.server_base_url->value;
    resolved.locked = config.server_base_url->locked;
    resolved.source = config.server_base_url->source;
  } else {
    auto url = url::Url::parse(url::trim_whitespace(default_url));
    if (!url) url = url::Url::parse(compiled_service_url());
    resolved.url =
        url ? url->serialize() : std::string(compiled_service_url()); // the build setting always parses
    resolved.source = Source::CompiledCloud;
    // The development variable only labels the compiled URL; it never changes it.
    if (const char* env = std::getenv("ZEL_ORVO_URL")) {
      auto strip = [](std::string_view text) {
        text = url::trim_whitespace(text);
        while (text.ends_with('/'))
          text.remove_suffix(1);
        return text;
      };
      if (strip(env) == strip(resolved.url)) resolved.source = Source::DevelopmentEnvironment;
    }
  }
  std::string text;
  json::Writer writer(text);
  writer.begin_array();
  writer.string(resolved.url);
  writer.string(spelling(resolved.source));
  writer.boolean(resolved.locked);
  writer.end_array();
  resolved.revision = revision_of(text);
  return resolved;
}

ResolvedServerUrl resolve_server_base_url(const std::filesystem::path& config_dir,
                                          std::string_view default_url, const MachinePolicy& policy) {
  return resolve_server_base_url(load_managed_sources(config_dir, policy), default_url);
}

bool ResolvedServerUrl::server_url_differs(std::string_view text) const {
  auto other = url::Url::parse(url::trim_whitespace(text));
  if (!other) return true;
  other->clear_path();
  other->set_query(std::nullopt);
  other->clear_fragment();
  return other->serialize() != url;
}

EffectiveSettings resolve_effective_settings(const std::filesystem::path& config_dir,
                                             std::string_view default_url,
                                             const DesktopPreferenceInputs& inputs,
                                             const MachinePolicy& policy) {
  auto config = load_managed_sources(config_dir, policy);
  auto server = resolve_server_base_url(config, default_url);
  EffectiveSettings settings;
  auto& values = settings.values;
  auto boolean = [](const std::optional<ManagedEntry<bool>>& entry, std::optional<bool> preference) {
    if (entry) return EffectiveSetting{entry->value, entry->source, entry->locked};
    if (preference) return EffectiveSetting{*preference, Source::UserPreference, false};
    return EffectiveSetting{true, Source::CompiledCloud, false};
  };
  values["server.base_url"] = {server.url, server.source, server.locked};
  values["experiments.enabled"] = boolean(config.experiments_enabled, std::nullopt);
  for (const auto& screen : managed_screens) {
    auto it = config.screens.find(screen.screen);
    values[std::string(screen.key)] =
        boolean(it == config.screens.end() ? std::nullopt : std::optional(it->second), std::nullopt);
  }
  values["updates.enabled"] = boolean(config.updates_enabled, std::nullopt);
  if (config.updates_ring)
    values["updates.ring"] = {std::string(spelling(config.updates_ring->value)), config.updates_ring->source,
                              config.updates_ring->locked};
  else if (inputs.update_ring)
    values["updates.ring"] = {std::string(spelling(*inputs.update_ring)), Source::UserPreference, false};
  else
    values["updates.ring"] = {std::string("stable"), Source::CompiledCloud, false};
  values["analytics.product.enabled"] = boolean(config.analytics_product_enabled, std::nullopt);
  values["discovery.lan.enabled"] = boolean(config.discovery_lan_enabled, inputs.discoverable);
  values["discovery.lan.room_titles.enabled"] =
      boolean(config.discovery_lan_room_titles_enabled, inputs.share_room_titles);
  values["discovery.lan.cost.enabled"] = boolean(config.discovery_lan_cost_enabled, inputs.share_cost);

  std::string text;
  json::Writer writer(text);
  writer.begin_object();
  for (const auto& [key, setting] : values) {
    writer.key(key);
    writer.begin_object();
    writer.key("effective_value");
    if (auto* flag = std::get_if<bool>(&setting.effective_value))
      writer.boolean(*flag);
    else
      writer.string(std::get<std::string>(setting.effective_value));
    writer.key("source");
    writer.string(spelling(setting.source));
    writer.key("locked");
    writer.boolean(setting.locked);
    writer.end_object();
  }
  writer.end_object();
  settings.revision = revision_of(text);
  settings.errors = std::move(config.errors);
  settings.unknown_keys = std::move(config.unknown_keys);
  return settings;
}

} // namespace zel::managed_config
