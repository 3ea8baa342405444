// The desktop process's one log sink: every record carries a target (the
// module path of the code that logs, e.g. "zel_desktop"), a level, a message
// and structured fields rendered after it ("key=value"). spdlog stays behind
// this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "zel/desktop/base/config_dir.hpp"

namespace zel::desktop {

enum class LogLevel : std::uint8_t { Trace, Debug, Info, Warn, Error };

struct LogField {
  std::string_view key;
  std::string value;
};

void log(LogLevel level, std::string_view target, std::string_view message,
         std::initializer_list<LogField> fields = {});

inline void log_info(std::string_view target, std::string_view message,
                     std::initializer_list<LogField> fields = {}) {
  log(LogLevel::Info, target, message, fields);
}
inline void log_warn(std::string_view target, std::string_view message,
                     std::initializer_list<LogField> fields = {}) {
  log(LogLevel::Warn, target, message, fields);
}
inline void log_error(std::string_view target, std::string_view message,
                      std::initializer_list<LogField> fields = {}) {
  log(LogLevel::Error, target, message, fields);
}

inline constexpr std::size_t kMaxLogFileSize = 10 * 1024 * 1024;

struct LogSinkConfig {
  bool to_stdout = true;
  // The per-application log file ("zel-desktop.log" in this folder); empty: none.
  std::filesystem::path app_log_dir;
  // The configuration directory's "logs" folder, file "desktop.log"; empty: none.
  std::filesystem::path config_log_dir;
  std::size_t max_file_size = kMaxLogFileSize;
};

// Replaces the sink's targets (records before this go to standard error).
// Each file is set aside under a time-stamped name when the next record would
// take it past the maximum size; set-aside files are never deleted.
std::expected<void, std::string> install_log_sink(const LogSinkConfig& config);

// Info by default: Debug and Trace records are dropped.
void set_log_level(LogLevel level);

// "$XDG_DATA_HOME/com.quarnel.zel/logs", else "~/.local/share/com.quarnel.zel/logs".
std::filesystem::path default_app_log_dir(const EnvLookup& env);

// Writes whatever the file targets buffer.
void flush_log();

} // namespace zel::desktop
