#pragma once

#include <cstdint>
#include <string>

namespace zel::domain {

// How a runtime permission request was decided.
enum class RuntimePermissionOutcome {
  AllowOnce,
  AllowAlways,
  DenyOnce,
  DenyAlways,
  Cancelled,
  Expired,
};

// The decision on one runtime permission request.
struct RuntimePermissionDecision {
  std::string id;
  RuntimePermissionOutcome outcome = RuntimePermissionOutcome::Cancelled;
  std::int64_t decided_at = 0; // epoch milliseconds
  std::string reason;

  friend bool operator==(const RuntimePermissionDecision&,
                         const RuntimePermissionDecision&) = default;
};

} // namespace zel::domain
