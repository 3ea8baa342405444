#include "zel/desktop/desktop_update/update_policy.hpp"

#include "zel/desktop/core/managed_view.hpp"
#include "zel/managed_config/settings.hpp"

namespace zel::desktop_update {

UpdatePolicy read_update_policy(const std::filesystem::path& config_dir) {
  UpdatePolicy policy;
  // The switch is the one every policy-honouring command reads.
  policy.enabled = desktop::managed_policy_boolean(config_dir, "updates.enabled").value;
  const managed_config::ManagedConfig config = managed_config::load_managed_sources(config_dir);
  if (config.updates_ring) {
    switch (config.updates_ring->value) {
    case managed_config::UpdateRing::Stable:
      policy.ring = DesktopUpdateRing::Stable;
      break;
    case managed_config::UpdateRing::Beta:
      policy.ring = DesktopUpdateRing::Beta;
      break;
    case managed_config::UpdateRing::Nightly:
      policy.ring = DesktopUpdateRing::Nightly;
      break;
    }
  }
  return policy;
}

} // namespace zel::desktop_update
