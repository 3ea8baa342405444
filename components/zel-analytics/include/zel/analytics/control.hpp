#pragma once
// The analytics control record "analytics-control.json": the user's consent
// and the one-time set-up-ready marker, changed read-modify-write under
// "analytics-control.lock" and replaced whole, so that readers taking no lock
// always see a complete record.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "zel/analytics/client.hpp"
#include "zel/platform/file_lock.hpp"
#include "zel/platform/uuid.hpp"

namespace zel::analytics {

inline constexpr std::string_view kControlFile = "analytics-control.json";
inline constexpr std::string_view kControlLockFile = "analytics-control.lock";

struct AnalyticsControlState {
  std::uint16_t schema_version = 1;
  bool product_analytics_enabled = true;
  std::optional<platform::Uuid> setup_ready_generation;
  std::optional<platform::Uuid> setup_ready_event_id;
  std::optional<std::int64_t> setup_ready_occurred_at_ms;
  bool setup_ready_accepted = false;
  bool operator==(const AnalyticsControlState&) const = default;
};

struct AnalyticsControlError {
  enum class Kind { Io, Invalid, LockTimeout, Poisoned };
  Kind kind = Kind::Io;
  std::filesystem::path path;
  std::string cause;    // the operating-system or reader error's text
  std::error_code code; // Io: the operating-system error
  bool not_found() const { return kind == Kind::Io && code == std::errc::no_such_file_or_directory; }
  // "analytics control I/O failed at <path>: <cause>", ...
  std::string text() const;
};

// The record in its file form: eight lines, two-space indent, one final LF.
std::string control_state_text(const AnalyticsControlState& state);
// Reads the record from its file text; the error is the reader's message.
std::expected<AnalyticsControlState, std::string> parse_control_state(std::string_view text);

std::expected<platform::FileLock, AnalyticsControlError>
lock_analytics_control(const std::filesystem::path& config_dir);
std::expected<AnalyticsControlState, AnalyticsControlError>
read_control_state(const std::filesystem::path& path);
// The caller holds the control lock.
std::expected<void, AnalyticsControlError> write_control_state(const std::filesystem::path& config_dir,
                                                               const AnalyticsControlState& state);

struct SetupReadyReservation {
  platform::Uuid event_id;
  std::int64_t occurred_at_ms = 0;
};

// The opened record of one configuration directory, shared by all threads.
class AnalyticsPolicy {
public:
  AnalyticsPolicy(std::filesystem::path config_dir, std::shared_ptr<AnalyticsConsent> consent,
                  AnalyticsControlState cached)
      : config_dir_(std::move(config_dir)), consent_(std::move(consent)), cached_(cached) {}
  const std::filesystem::path& config_dir() const { return config_dir_; }
  const std::shared_ptr<AnalyticsConsent>& consent() const { return consent_; }
  AnalyticsControlState cached() const;

  // Reads the file again (no lock) and refreshes the cached record.
  std::expected<AnalyticsControlState, AnalyticsControlError> load();
  std::expected<void, AnalyticsControlError> set_product_analytics_enabled(bool enabled);
  // Nothing when the event was already accepted for this generation.
  std::expected<std::optional<SetupReadyReservation>, AnalyticsControlError>
  reserve_setup_ready(const platform::Uuid& generation);
  // True when it marked the reservation accepted.
  std::expected<bool, AnalyticsControlError> accept_setup_ready(const platform::Uuid& generation,
                                                                const platform::Uuid& event_id);

private:
  std::expected<AnalyticsControlState, AnalyticsControlError> read_locked(bool default_on_missing,
                                                                          bool enabled);
  void store_cached(const AnalyticsControlState& state);

  std::filesystem::path config_dir_;
  std::shared_ptr<AnalyticsConsent> consent_;
  mutable std::shared_mutex lock_;
  AnalyticsControlState cached_;
};

// Start-up: creates the directory, and under the control lock reads the record
// or creates it with the given default consent.
std::expected<std::shared_ptr<AnalyticsPolicy>, AnalyticsControlError>
open_analytics_policy(const std::filesystem::path& config_dir, bool default_consent);

// Milliseconds since the Unix epoch: 0 before it, saturated at the largest value.
std::int64_t now_unix_ms();

} // namespace zel::analytics
