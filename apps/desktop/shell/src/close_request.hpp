#pragma once
// The window event that tells a page its window is being closed. The window
// is only hidden (or the process ends), so the page's unload handlers never
// run: what a page must stop on close (a sign-in waiting for the browser)
// listens for this instead.

#include <string_view>

namespace zel::desktop::shell {

inline constexpr std::string_view kCloseRequestedEvent = "zel://close-requested";

} // namespace zel::desktop::shell
