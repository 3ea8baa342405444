#pragma once
// Decisions on an agent's runtime permission requests.

#include <cstdint>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class RuntimePermissionOutcome { AllowOnce, AllowAlways, DenyOnce, DenyAlways, Cancelled, Expired };

// The decision on one runtime permission request.
struct RuntimePermissionDecision {
  std::string id;
  RuntimePermissionOutcome outcome = RuntimePermissionOutcome::Cancelled;
  std::int64_t decided_at = 0;  // epoch milliseconds
  std::string reason;
  bool operator==(const RuntimePermissionDecision&) const = default;
};

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::RuntimePermissionOutcome)
ZEL_JSON_DECLARE(zel::domain::RuntimePermissionDecision)
