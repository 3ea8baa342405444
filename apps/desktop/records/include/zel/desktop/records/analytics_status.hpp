#pragma once
// The settings page's view of product analytics: the mode, the consent and,
// for a customer-hosted deployment, the encrypted local store's status.

#include <cstdint>
#include <optional>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::desktop {

struct LocalAnalyticsRecovery {
  double recovered_at_ms = 0;
  std::string reason;
  std::string quarantined_name;
};

struct LocalAnalyticsStatus {
  double event_count = 0;
  double logical_bytes = 0;
  double physical_bytes = 0;
  std::uint32_t retention_days = 0;
  double max_logical_bytes = 0;
  std::string key_protection;
  double dropped_events = 0;
  double write_errors = 0;
  std::optional<LocalAnalyticsRecovery> last_recovery;
};

struct AnalyticsStatus {
  std::string mode; // "off", "posthog" or "local"
  bool enabled = false;
  bool managed_disabled = false;
  std::optional<LocalAnalyticsStatus> local;
};

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::LocalAnalyticsRecovery)
ZEL_JSON_DECLARE(zel::desktop::LocalAnalyticsStatus)
ZEL_JSON_DECLARE(zel::desktop::AnalyticsStatus)
