#pragma once
// A warning when the window loop falls behind. The page's own stall monitor
// cannot see the loop stall: it watches the page's loop, in the page's
// process, which goes on while this one is held up (by a call that blocks
// it, or a long dispatch).

namespace zel::desktop::shell {

// Logs "[perf] window loop stall" with the lag each time a timer due every
// second runs 200 ms or more late. Call on the loop's thread, once.
void watch_loop_stalls();

} // namespace zel::desktop::shell
