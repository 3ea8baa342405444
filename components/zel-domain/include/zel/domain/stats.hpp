#pragma once
// The statistics dashboard of one account over one time window, as the
// daemon computes it. Agents carry a display name and, where the daemon knows
// it, their stable identity (the key for joining and colouring).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// Wire texts "today", "yesterday", "7d", "30d", "3m", "6m", "12m".
enum class TimeRange { Today, Yesterday, D7, D30, M3, M6, M12 };

struct NamedCount {
  std::string name;
  std::int64_t value = 0;
  std::optional<IdentityId> key; // set when the row stands for an agent
  bool operator==(const NamedCount&) const = default;
};

struct TimeSeriesPoint {
  std::string label;
  std::vector<std::int64_t> values; // one per series of the enclosing TimeSeries
  bool operator==(const TimeSeriesPoint&) const = default;
};

struct TimeSeries {
  std::vector<std::string> series;
  std::vector<IdentityId> series_keys; // parallel to `series` when they are agents, else empty
  std::vector<TimeSeriesPoint> points;
  bool operator==(const TimeSeries&) const = default;
};

// Agents × tools counts, `cells[row][col]`.
struct Heatmap {
  std::vector<std::string> rows;
  std::vector<IdentityId> row_keys;
  std::vector<std::string> cols;
  std::vector<std::vector<std::int64_t>> cells;
  bool operator==(const Heatmap&) const = default;
};

struct AgentStatRow {
  std::string agent;
  IdentityId agent_id;
  std::int64_t messages = 0;
  std::int64_t tool_calls = 0;
  std::int64_t errors = 0;
  bool operator==(const AgentStatRow&) const = default;
};

struct DashboardSnapshot {
  TimeRange range = TimeRange::Today;
  std::int64_t executions = 0;
  std::int64_t agent_count = 0;
  std::int64_t active_chats = 0;
  std::vector<std::int64_t> activity_spark;
  std::vector<NamedCount> messages_per_day;
  TimeSeries messages_per_agent;
  TimeSeries messages_per_type;
  std::vector<NamedCount> tool_volume;
  std::vector<NamedCount> tool_call_latency;
  Heatmap who_calls_what;
  std::vector<AgentStatRow> per_agent;
  std::int64_t human_sent = 0;
  std::int64_t human_recv = 0;
  std::optional<std::vector<NamedCount>> response_latency; // none: not tracked yet
  std::optional<std::vector<NamedCount>> slowest_responses;
  bool operator==(const DashboardSnapshot&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::TimeRange)
ZEL_JSON_DECLARE(zel::domain::NamedCount)
ZEL_JSON_DECLARE(zel::domain::TimeSeriesPoint)
ZEL_JSON_DECLARE(zel::domain::TimeSeries)
ZEL_JSON_DECLARE(zel::domain::Heatmap)
ZEL_JSON_DECLARE(zel::domain::AgentStatRow)
ZEL_JSON_DECLARE(zel::domain::DashboardSnapshot)
