// The page's managed-settings view. It lives here, above the core, because
// the user's own update ring is kept by the updater.
#pragma once

#include <span>

#include "zel/desktop/core/dispatch.hpp"

namespace zel::desktop_update {

// `managed_settings_status`.
std::span<const desktop::CommandEntry> managed_status_commands();

}  // namespace zel::desktop_update
