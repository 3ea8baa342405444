#pragma once
// Log lines of the daemon supervision, autostart, login item, tray and
// notifications, with their fields built at run time. They go to the
// desktop's log sink; a test may also watch them.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zel/desktop/base/log.hpp"

namespace zel::desktop {

using SupervisionFields = std::vector<std::pair<std::string, std::string>>;

void log_line(LogLevel level, std::string_view target, std::string_view message,
              SupervisionFields fields = {});

// Every line also goes to `watcher` as "INFO target: message key=value ...";
// an empty watcher stops watching. For tests.
void watch_supervision_log(std::function<void(const std::string&)> watcher);

} // namespace zel::desktop
