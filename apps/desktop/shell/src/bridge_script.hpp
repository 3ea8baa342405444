#pragma once
// The script the shell puts into every application page (not the frame).

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop::shell {

// The page bridge for one window: its label, the isolation frame's origin and
// the names the frame lets through filled in. A call to any other name is
// answered at once with the frame's refusal, which the frame itself never
// posts back; with no names given every call goes to the frame.
// `start` tells the page how it came to load: `reloadedAfterCrash` after its
// process died (the page says so), `resumesPlace` after either reload (the
// page opens where the window's last page was, not on its first screen).
enum class PageStart {
  Launch,          // an ordinary load: the page opens on its first screen
  CrashReload,     // loaded again because the window's page process died
  ErrorPageReload, // loaded again by the Reload of the window's error page
};
std::string bridge_script(std::string_view window_label, std::string_view frame_origin,
                          std::span<const std::string> frame_allowed = {},
                          PageStart start = PageStart::Launch);

// The command names of the frame's hook script (the quoted names of its
// `new Set([...])`); empty when the script holds no such list.
std::vector<std::string> frame_allow_list(std::string_view hook_script);

// Where a page fetches a held reply on the app's origin: this path, then the reply's id.
inline constexpr std::string_view kHeldReplyPath = "/ipc/reply/";

// What the bridge posts to the shell, before the command's name, for each call
// the frame refuses (so the desktop's log has it).
inline constexpr std::string_view kRefusalNotice = "isolation-refused:";

// The token the frame posts once its hook is in place.
inline constexpr std::string_view kFrameReadyToken = "__ZEL_ISOLATION_READY__";

} // namespace zel::desktop::shell
