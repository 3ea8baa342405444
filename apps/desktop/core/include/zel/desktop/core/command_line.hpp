#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zel::desktop {

// The value of the first "--config-dir PATH" or "--config-dir=PATH" among
// `args` (program path included). "--config-dir" as the last argument gives
// nothing. The value is taken unchanged, even when it looks like an option.
std::optional<std::string> scan_config_dir_option(const std::vector<std::string>& args);

// True when any argument is exactly "--tray".
bool scan_tray_option(const std::vector<std::string>& args);

} // namespace zel::desktop
