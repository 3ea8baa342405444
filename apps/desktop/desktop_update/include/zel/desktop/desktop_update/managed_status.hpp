// The page's managed-settings view. It lives here, above the core, because
// the user's own update ring is kept by the updater.
#pragma once

#include "zel/desktop/core/dispatch.hpp"

namespace zel::desktop_update {

// `managed_settings_status`.
desktop::CommandFamily managed_status_command_family();

} // namespace zel::desktop_update
