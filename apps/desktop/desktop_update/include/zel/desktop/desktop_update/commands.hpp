// The page's update commands: eligibility, ring, ring change, check,
// prepare and install.
#pragma once

#include <functional>

#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"

namespace zel::desktop_update {

// The context of the update command family.
struct UpdateCommandHooks {
  // The build constants and machine the commands work with.
  std::function<UpdateHost()> host = process_update_host;
  // Runs the new build after an install answered; the default execs the
  // replaced AppImage with this process's arguments.
  std::function<void()> relaunch;
};

// The update commands, working with `hooks` (tests hand in the stand-in's host).
desktop::CommandFamily update_command_family(UpdateCommandHooks hooks);

} // namespace zel::desktop_update
