#pragma once

#include <string>

#include "zel/json/codec.hpp"

namespace zel::contract {

// Which local log file the Logs viewer reads (both are read through the daemon).
enum class LogSource {
  Daemon,
  Desktop,
};

// A bounded tail of a log file, taken as the daemon decoded it.
struct LogTail {
  std::string text;
  bool truncated = false;

  bool operator==(const LogTail&) const = default;
};

// The daemon's persisted log level; any text the daemon reports passes through.
struct LogConfig {
  std::string level;

  bool operator==(const LogConfig&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::LogSource)
ZEL_JSON_DECLARE(zel::contract::LogTail)
ZEL_JSON_DECLARE(zel::contract::LogConfig)
