#pragma once
// Usage report selectors.

#include "zel/json/codec.hpp"

namespace zel::domain {

// Which period report to compute.
enum class UsageReportKind { Daily, Weekly, Monthly, Blocks };

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::UsageReportKind)
