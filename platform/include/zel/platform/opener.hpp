#pragma once
// Opening a URL, file or folder with the desktop's default handler: `xdg-open`
// from PATH, given the target as its one argument (never through a shell).
// It blocks until the hand-off ends, so callers run it on the blocking pool.

#include <chrono>
#include <expected>
#include <string>

namespace zel::platform {

inline constexpr std::chrono::milliseconds kOpenerPatience{10'000};

// Success when `xdg-open` exits with 0, or is still running after `patience`
// (some handlers keep it waiting; it is reaped in the background then). Else
// the failure as a sentence: not found on PATH, could not start, or how it ended.
std::expected<void, std::string> open_with_desktop(const std::string& target,
                                                   std::chrono::milliseconds patience = kOpenerPatience);

} // namespace zel::platform
