// The two administrator policy keys the updater obeys, "updates.enabled" and
// "updates.ring", as the managed configuration of a configuration directory
// sets them ("managed-config.json", one flat JSON object of dotted keys).
#pragma once

#include <filesystem>
#include <optional>

#include "zel/desktop_update/contracts.hpp"

namespace zel::desktop_update {

struct UpdatePolicy {
  std::optional<bool> enabled;            // a Boolean value of "updates.enabled"
  std::optional<DesktopUpdateRing> ring;  // "stable", "beta" or "nightly": locks the ring
};

// Read afresh on every call; a missing, unreadable or malformed source, or
// a value of the wrong kind, leaves the key unset.
UpdatePolicy read_update_policy(const std::filesystem::path& config_dir);

}  // namespace zel::desktop_update
