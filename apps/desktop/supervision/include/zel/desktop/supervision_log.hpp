#pragma once
// Log lines of the daemon supervision, autostart, login item, tray and
// notifications. They go to one process-wide sink that the shell points at
// its log file; until then, and in tools, each line goes to standard error.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel::desktop {

enum class LogLevel { Info, Warn };

struct LogRecord {
  LogLevel level = LogLevel::Info;
  std::string target;  // e.g. "zel_desktop::daemon"
  std::string message;
  std::vector<std::pair<std::string, std::string>> fields;
};

using LogSink = std::function<void(const LogRecord&)>;

// Replaces the sink; returns the previous one. Not for use while lines are logged.
LogSink set_supervision_log_sink(LogSink sink);

void log_line(LogLevel level, std::string_view target, std::string message,
              std::vector<std::pair<std::string, std::string>> fields = {});

// "INFO zel_desktop::daemon: message key=value ..."
std::string format_log_record(const LogRecord& record);

}  // namespace zel::desktop
