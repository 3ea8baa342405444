#pragma once
// The one error of the encrypted local analytics store. Callers branch on the
// kind; users and logs see `text()`.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "zel/secure_store/secure_store.hpp"

namespace zel::analytics_local {

struct SecureStoreFailure {
  secure_store::SecureStoreError error;
};
struct DatabaseFailure {
  std::string message;
};
struct UnreadableDatabase {
  std::filesystem::path path;
};
struct KeyUnavailable {
  std::filesystem::path path;
};
struct IoFailure {
  std::filesystem::path path; // or a label such as "zel-local-analytics thread"
  std::error_code error;
};
struct ExportIntoConfigDir {
  std::filesystem::path output;
  std::filesystem::path config_dir; // canonical
};
struct EncodingFailure {
  std::string message;
};
struct RecoveryBusy {
  std::filesystem::path lock_path;
};

struct LocalAnalyticsError {
  std::variant<SecureStoreFailure, DatabaseFailure, UnreadableDatabase, KeyUnavailable, IoFailure,
               ExportIntoConfigDir, EncodingFailure, RecoveryBusy>
      kind;
  std::string text() const;
  template <class K> bool is() const { return std::holds_alternative<K>(kind); }
};

template <class T> using Result = std::expected<T, LocalAnalyticsError>;

inline LocalAnalyticsError database_error(std::string message) {
  return {DatabaseFailure{std::move(message)}};
}
inline LocalAnalyticsError io_error(std::filesystem::path path, std::error_code error) {
  return {IoFailure{std::move(path), error}};
}

// The store's log lines (target "zel_analytics_local"); the desktop points this
// at its log. Debug lines carry the field `error`, warnings `quarantined`.
struct LogLine {
  bool warning = false;
  std::string_view message;
  std::vector<std::pair<std::string_view, std::string>> fields;
};
void set_local_analytics_log(std::function<void(const LogLine&)> log);
void log_line(const LogLine& line);

} // namespace zel::analytics_local
