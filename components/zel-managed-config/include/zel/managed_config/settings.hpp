#pragma once
// Managed settings merged from the machine policy, "managed-config.json" and
// the on-premises server file, read afresh on every call. Nothing here fails:
// problems are collected beside the result.

#include "zel/managed_config/policy.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::managed_config {

// The build's hosted service URL: an https origin written without a trailing "/".
std::string_view compiled_service_url() noexcept;

template <class T> struct ManagedEntry {
  T value{};
  bool locked = false;
  ManagedConfigSource source = ManagedConfigSource::CompiledCloud;
};

struct ManagedConfig {
  std::vector<ManagedConfigError> errors;
  std::vector<std::string> unknown_keys;                    // sorted bytewise, each once
  std::optional<ManagedEntry<std::string>> server_base_url; // serialised accepted URL
  std::map<ManagedScreen, ManagedEntry<bool>> screens;
  std::optional<ManagedEntry<bool>> experiments_enabled;
  std::optional<ManagedEntry<bool>> updates_enabled;
  std::optional<ManagedEntry<UpdateRing>> updates_ring;
  std::optional<ManagedEntry<bool>> analytics_product_enabled;
  std::optional<ManagedEntry<bool>> discovery_lan_enabled;
  std::optional<ManagedEntry<bool>> discovery_lan_room_titles_enabled;
  std::optional<ManagedEntry<bool>> discovery_lan_cost_enabled;
};

struct EffectiveSetting {
  ManagedValue effective_value;
  ManagedConfigSource source = ManagedConfigSource::CompiledCloud;
  bool locked = false;
};

struct EffectiveSettings {
  std::string revision; // "sha256:" + 64 hex digits of the compact JSON of `values`
  std::vector<ManagedConfigError> errors;
  std::vector<std::string> unknown_keys;
  std::map<std::string, EffectiveSetting> values; // the 19 keys
};

// The user's own current choices, each possibly unknown.
struct DesktopPreferenceInputs {
  std::optional<bool> discoverable;
  std::optional<bool> share_room_titles;
  std::optional<bool> share_cost;
  std::optional<UpdateRing> update_ring;
};

struct ResolvedServerUrl {
  std::string url; // serialised
  std::string revision;
  bool locked = false;
  ManagedConfigSource source = ManagedConfigSource::CompiledCloud;

  // True unless `text`, without path, query and fragment, is this URL.
  bool server_url_differs(std::string_view text) const;
};

void merge_managed_layer(ManagedConfig& config, const ManagedConfigLayer& layer);

ManagedConfig load_managed_sources(const std::filesystem::path& config_dir,
                                   const MachinePolicy& policy = MachinePolicy::system());

EffectiveSettings resolve_effective_settings(const std::filesystem::path& config_dir,
                                             std::string_view default_url,
                                             const DesktopPreferenceInputs& inputs,
                                             const MachinePolicy& policy = MachinePolicy::system());

ResolvedServerUrl resolve_server_base_url(const std::filesystem::path& config_dir,
                                          std::string_view default_url,
                                          const MachinePolicy& policy = MachinePolicy::system());

// The same, from an already loaded configuration.
ResolvedServerUrl resolve_server_base_url(const ManagedConfig& config, std::string_view default_url);

} // namespace zel::managed_config
