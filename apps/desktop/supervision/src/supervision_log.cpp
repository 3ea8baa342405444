#include "zel/desktop/supervision/supervision_log.hpp"

#include <mutex>

namespace zel::desktop {

namespace {

std::mutex watcher_mutex;
std::function<void(const std::string&)> watcher;

} // namespace

void log_line(LogLevel level, std::string_view target, std::string_view message, SupervisionFields fields) {
  // The sink takes its fields as a list written in place; these lines carry at most six.
  auto f = [&](std::size_t i) { return LogField{fields[i].first, fields[i].second}; };
  switch (fields.size()) {
  case 0:
    log(level, target, message);
    break;
  case 1:
    log(level, target, message, {f(0)});
    break;
  case 2:
    log(level, target, message, {f(0), f(1)});
    break;
  case 3:
    log(level, target, message, {f(0), f(1), f(2)});
    break;
  case 4:
    log(level, target, message, {f(0), f(1), f(2), f(3)});
    break;
  case 5:
    log(level, target, message, {f(0), f(1), f(2), f(3), f(4)});
    break;
  default:
    log(level, target, message, {f(0), f(1), f(2), f(3), f(4), f(5)});
    break;
  }
  std::lock_guard lock(watcher_mutex);
  if (!watcher) return;
  std::string line = level == LogLevel::Error ? "ERROR " : level == LogLevel::Warn ? "WARN " : "INFO ";
  line.append(target).append(": ").append(message);
  for (const auto& [key, value] : fields)
    line += " " + key + "=" + value;
  watcher(line);
}

void watch_supervision_log(std::function<void(const std::string&)> w) {
  std::lock_guard lock(watcher_mutex);
  watcher = std::move(w);
}

} // namespace zel::desktop
