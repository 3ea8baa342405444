#include "zel/desktop/supervision_log.hpp"

#include <cstdio>
#include <mutex>

namespace zel::desktop {

namespace {

std::mutex sink_mutex;

LogSink& current_sink() {
  static LogSink sink = [](const LogRecord& record) {
    std::string line = format_log_record(record);
    std::fprintf(stderr, "%s\n", line.c_str());
  };
  return sink;
}

}  // namespace

LogSink set_supervision_log_sink(LogSink sink) {
  std::lock_guard lock(sink_mutex);
  std::swap(current_sink(), sink);
  return sink;
}

void log_line(LogLevel level, std::string_view target, std::string message,
              std::vector<std::pair<std::string, std::string>> fields) {
  LogRecord record{level, std::string(target), std::move(message), std::move(fields)};
  std::lock_guard lock(sink_mutex);
  if (current_sink()) current_sink()(record);
}

std::string format_log_record(const LogRecord& record) {
  std::string line = record.level == LogLevel::Warn ? "WARN " : "INFO ";
  line += record.target + ": " + record.message;
  for (const auto& [key, value] : record.fields) line += " " + key + "=" + value;
  return line;
}

}  // namespace zel::desktop
