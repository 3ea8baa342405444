#pragma once
// Token usage and cost as the daemon reports them: period reports, billing
// blocks, per-session costs with their attribution, and per-agent roll-ups.
// Keys are camelCase on the wire. The desktop computes none of these figures.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// Which period report to compute.
enum class UsageReportKind { Daily, Weekly, Monthly, Blocks };

// One model's share of a report row or a session.
struct ModelCost {
  std::string provider; // empty on legacy rows
  std::string model;
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  double cost = 0; // USD
  bool missing_pricing = false;
  bool operator==(const ModelCost&) const = default;
};

struct UsageRow {
  std::string period; // a date, a week's start date, or a year and month
  bool archived = false;
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  double total_cost = 0;
  std::vector<ModelCost> models;
  bool operator==(const UsageRow&) const = default;
};

struct UsageTotals {
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  double total_cost = 0;
  bool operator==(const UsageTotals&) const = default;
};

struct UsageBurnRate {
  double tokens_per_minute = 0;
  double cost_per_hour = 0;
  bool operator==(const UsageBurnRate&) const = default;
};

struct UsageProjection {
  std::uint64_t total_tokens = 0;
  double total_cost = 0;
  std::uint64_t remaining_minutes = 0;
  bool operator==(const UsageProjection&) const = default;
};

// One window of usage, 5 hours by default.
struct BillingBlock {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  std::optional<std::int64_t> actual_end_ms;
  bool is_active = false;
  bool is_gap = false;
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  double total_cost = 0;
  std::vector<std::string> models;
  std::optional<UsageBurnRate> burn_rate;
  std::optional<UsageProjection> projection;
  bool operator==(const BillingBlock&) const = default;
};

// `rows` for a daily, weekly or monthly report, `blocks` for a blocks report.
struct UsageReport {
  std::vector<UsageRow> rows;
  std::vector<BillingBlock> blocks;
  UsageTotals totals;
  bool operator==(const UsageReport&) const = default;
};

// Who a usage session belongs to. An empty `agent_id` is no identity.
struct UsageAttribution {
  IdentityId agent_id;
  std::string peer_id;
  std::string peer_name;
  std::optional<std::string> chat_id;
  std::vector<std::string> chat_ids;
  bool live = false;
  bool operator==(const UsageAttribution&) const = default;
};

// One coding-agent session's cost, keyed by (`provider`, `session_id`).
struct SessionCost {
  std::string provider;
  std::string session_id;
  std::string project_path;
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  double total_cost = 0;
  std::vector<ModelCost> models;
  std::optional<std::string> first_activity;
  std::optional<std::string> last_activity;
  std::optional<UsageAttribution> attribution; // none: unattributed local usage
  bool archived = false;
  bool operator==(const SessionCost&) const = default;
};

// One row of the per-agent roll-up. No `agent_id`: a legacy row grouped by
// `peer_id`; neither: the unattributed bucket.
struct AgentCost {
  std::optional<IdentityId> agent_id;
  std::optional<std::string> peer_id;
  std::string peer_name;
  std::uint32_t session_count = 0;
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  double total_cost = 0;
  std::optional<std::string> last_activity;
  bool operator==(const AgentCost&) const = default;
};

struct UsageSessionsReport {
  std::vector<SessionCost> sessions;
  std::vector<AgentCost> agents;
  UsageTotals totals;
  bool operator==(const UsageSessionsReport&) const = default;
};

// What a usage refresh archived; only ever read.
struct UsageRefreshOutcome {
  std::uint64_t archived_sessions = 0;
  std::uint64_t archived_days = 0;
  double archived_cost = 0;
  bool operator==(const UsageRefreshOutcome&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::UsageReportKind)
ZEL_JSON_DECLARE(zel::domain::ModelCost)
ZEL_JSON_DECLARE(zel::domain::UsageRow)
ZEL_JSON_DECLARE(zel::domain::UsageTotals)
ZEL_JSON_DECLARE(zel::domain::UsageBurnRate)
ZEL_JSON_DECLARE(zel::domain::UsageProjection)
ZEL_JSON_DECLARE(zel::domain::BillingBlock)
ZEL_JSON_DECLARE(zel::domain::UsageReport)
ZEL_JSON_DECLARE(zel::domain::UsageAttribution)
ZEL_JSON_DECLARE(zel::domain::SessionCost)
ZEL_JSON_DECLARE(zel::domain::AgentCost)
ZEL_JSON_DECLARE(zel::domain::UsageSessionsReport)
ZEL_JSON_DECLARE(zel::domain::UsageRefreshOutcome)
