// The page's update commands: eligibility, ring, ring change, check,
// prepare and install.
#pragma once

#include <functional>
#include <span>

#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"

namespace zel::desktop_update {

struct UpdateCommandHooks {
  // The build constants and machine the commands work with.
  std::function<UpdateHost()> host = process_update_host;
  // Runs the new build after an install answered; the default execs the
  // replaced AppImage with this process's arguments.
  std::function<void()> relaunch;
};

// Set once at start-up (tests hand in the stand-in's host), before any command runs.
void configure_update_commands(UpdateCommandHooks hooks);

std::span<const desktop::CommandEntry> update_commands();

}  // namespace zel::desktop_update
