#pragma once
// Work handed to the main loop (GLib's default context) from any thread.

#include <glib.h>

#include <functional>

namespace zel::desktop::shell {

// Runs `fn` on the main loop at `priority`. At G_PRIORITY_LOW it runs only
// once every source ready there at a higher priority has been dispatched:
// the loop's own pending work (WebKit's IPC, the inspector's socket) first.
void post_to_loop(std::function<void()> fn, int priority = G_PRIORITY_DEFAULT);

} // namespace zel::desktop::shell
