// Signing in to the service from the page (browser or device code, with a
// move to another server when the user picked one) and saving an account
// from a user key. Tokens and keys only pass through to the daemon.
#pragma once

#include <chrono>
#include <span>

#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"

namespace zel::desktop {

// The waits of a server change's daemon restarts: the context of the sign-in
// command family (tests shorten them).
struct SignInWaits {
  DaemonWaits restart{};
  std::chrono::milliseconds server_poll{100};
};

// Points the sign-in flows' and the secret store's log lines at the desktop's log.
void route_sign_in_logs();

// `sign_in` and `add_account`, a server change waiting `waits`.
CommandFamily sign_in_command_family(SignInWaits waits = {});

} // namespace zel::desktop
