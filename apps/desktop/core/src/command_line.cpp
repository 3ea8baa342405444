#include "zel/desktop/core/command_line.hpp"

#include <algorithm>
#include <string_view>

namespace zel::desktop {

namespace {
constexpr std::string_view config_dir_option = "--config-dir";
constexpr std::string_view config_dir_joined = "--config-dir=";
constexpr std::string_view tray_option = "--tray";
} // namespace

std::optional<std::string> scan_config_dir_option(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == config_dir_option) {
      if (i + 1 < args.size()) return args[i + 1];
      return std::nullopt;
    }
    if (arg.starts_with(config_dir_joined)) return arg.substr(config_dir_joined.size());
  }
  return std::nullopt;
}

bool scan_tray_option(const std::vector<std::string>& args) {
  return std::ranges::any_of(args, [](const std::string& arg) { return arg == tray_option; });
}

} // namespace zel::desktop
