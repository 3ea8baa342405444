#pragma once

#include <vector>

#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/desktop_update/commands.hpp"

namespace zel::desktop {

// Every command family of the desktop, each with what it needs: the one list
// the core's command table is built from. `update_hooks` is the update
// family's (its relaunch belongs to the running instance).
std::vector<CommandFamily> desktop_command_families(desktop_update::UpdateCommandHooks update_hooks);

} // namespace zel::desktop
