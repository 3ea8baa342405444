// The two administrator policy keys the updater obeys, "updates.enabled" and
// "updates.ring", from the managed configuration of a configuration directory.
#pragma once

#include <filesystem>
#include <optional>

#include "zel/desktop/desktop_update/contracts.hpp"

namespace zel::desktop_update {

struct UpdatePolicy {
  std::optional<bool> enabled;           // "updates.enabled" as policy sets it (true when unset)
  std::optional<DesktopUpdateRing> ring; // "stable", "beta" or "nightly": locks the ring
};

// Read afresh on every call; a key that no source sets validly stays unset.
UpdatePolicy read_update_policy(const std::filesystem::path& config_dir);

} // namespace zel::desktop_update
