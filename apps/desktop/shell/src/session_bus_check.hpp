#pragma once
// Whether the session bus answers at all, asked once before GTK starts. GTK
// (its file transfer portal), its accessibility bridge and WebKit join the
// session bus with blocking calls on the loop's thread; a bus that takes the
// connection and never answers would hold the window up for good. When it
// has not answered within `patience` the process runs as one without a
// session bus: the address points where a connection fails at once.

#include <chrono>

namespace zel::desktop::shell {

// Call before GTK starts, on the thread that will run the GTK loop.
void check_session_bus_answers(std::chrono::milliseconds patience);

} // namespace zel::desktop::shell
