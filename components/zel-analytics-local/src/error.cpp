#include "zel/analytics_local/error.hpp"

#include <mutex>

namespace zel::analytics_local {

namespace {
std::mutex log_mutex;
std::function<void(const LogLine&)> log_hook;
} // namespace

std::string LocalAnalyticsError::text() const {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, SecureStoreFailure>) {
          return e.error.text();
        } else if constexpr (std::is_same_v<E, DatabaseFailure>) {
          return "local analytics database failed: " + e.message;
        } else if constexpr (std::is_same_v<E, UnreadableDatabase>) {
          return "local analytics database is unreadable (corrupt file or wrong key): " + e.path.string() +
                 " \u2014 run `zel analytics repair`";
        } else if constexpr (std::is_same_v<E, KeyUnavailable>) {
          return "the encrypted analytics database exists but its key is unavailable in the configured "
                 "secret "
                 "backend: " +
                 e.path.string();
        } else if constexpr (std::is_same_v<E, IoFailure>) {
          return "local analytics export failed at " + e.path.string() + ": " + e.error.message();
        } else if constexpr (std::is_same_v<E, ExportIntoConfigDir>) {
          return "refusing to export local analytics into Zel's config directory " + e.config_dir.string() +
                 ": " + e.output.string();
        } else if constexpr (std::is_same_v<E, EncodingFailure>) {
          return "local analytics event encoding failed: " + e.message;
        } else {
          return "local analytics recovery is unavailable while another Zel process has the store open: " +
                 e.lock_path.string() + " \u2014 stop the desktop and daemon, then retry";
        }
      },
      kind);
}

void set_local_analytics_log(std::function<void(const LogLine&)> log) {
  std::lock_guard lock(log_mutex);
  log_hook = std::move(log);
}

void log_line(const LogLine& line) {
  std::function<void(const LogLine&)> hook;
  {
    std::lock_guard lock(log_mutex);
    hook = log_hook;
  }
  if (hook) hook(line);
}

} // namespace zel::analytics_local
