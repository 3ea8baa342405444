#pragma once

#include <optional>
#include <string>

#include "zel/domain/usage.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

// Parameters of a period usage report; bounds are inclusive dates as text.
struct UsageReportRequest {
  zel::domain::UsageReportKind kind = zel::domain::UsageReportKind::Daily;
  std::optional<std::string> since;
  std::optional<std::string> until;

  bool operator==(const UsageReportRequest&) const = default;
};

// Parameters of the usage-by-session report; `agent` is a user selector that
// the daemon resolves.
struct UsageSessionsRequest {
  std::optional<std::string> since;
  std::optional<std::string> until;
  std::optional<std::string> agent;
  std::optional<std::string> session_id;

  bool operator==(const UsageSessionsRequest&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::UsageReportRequest)
ZEL_JSON_DECLARE(zel::contract::UsageSessionsRequest)
