#include "zel/analytics/log.hpp"

#include <mutex>

namespace zel::analytics {

namespace {
std::mutex log_mutex;
AnalyticsLog log_hook;
} // namespace

void set_analytics_log(AnalyticsLog log) {
  std::lock_guard lock(log_mutex);
  log_hook = std::move(log);
}

void analytics_debug(std::string_view target, std::string_view message, std::string_view error) {
  AnalyticsLog hook;
  {
    std::lock_guard lock(log_mutex);
    hook = log_hook;
  }
  if (hook) hook(target, message, error);
}

} // namespace zel::analytics
