// The background colours and theme of a window and its webview.
#pragma once

#include <expected>
#include <string>

#include "zel/desktop/core/seam.hpp"
#include "zel/ipc/error.hpp"

namespace zel::desktop {

inline constexpr Rgba kLightBackground{246, 248, 250, 255};
inline constexpr Rgba kDarkBackground{28, 33, 38, 255};

// Sets the window's background, then its webview's, then the theme; the first
// step the shell refuses ends it with an Internal error carrying the shell's text.
std::expected<void, ipc::IpcError> apply_window_background(WindowHost& windows, const std::string& label,
                                                           bool dark);

} // namespace zel::desktop
