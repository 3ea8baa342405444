#pragma once
// Files the user drops on a window from another application (the file
// manager): the shell sees the native drop and lets the core take exactly
// those files, as it does for the open dialog's choices.

#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop::shell {

// The window event that hands a native drop's files to the page: {"paths": [...]}.
inline constexpr std::string_view kDragDropEvent = "zel://drag-drop";

// The local paths among a drop's URIs (a NULL-terminated list, as GTK hands
// it over): `file:` URIs without a host or with "localhost"; anything else
// (another host, another scheme, text that is no URI) is left out.
std::vector<std::string> dropped_file_paths(const char* const* uris);

} // namespace zel::desktop::shell
