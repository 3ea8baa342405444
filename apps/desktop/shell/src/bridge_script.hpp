#pragma once
// The script the shell puts into every application page (not the frame).

#include <string>
#include <string_view>

namespace zel::desktop::shell {

// The page bridge for one window: its label and the isolation frame's origin
// filled in.
std::string bridge_script(std::string_view window_label, std::string_view frame_origin);

// Where a page fetches a held reply on the app's origin: this path, then the reply's id.
inline constexpr std::string_view kHeldReplyPath = "/ipc/reply/";

// The token the frame posts once its hook is in place.
inline constexpr std::string_view kFrameReadyToken = "__ZEL_ISOLATION_READY__";

} // namespace zel::desktop::shell
