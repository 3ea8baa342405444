#pragma once
// Live state that daemon-owned agent runtimes report: provider rate-limit
// windows, per-session gauges, structured questions to the room, and how much
// of an agent's activity is mirrored into its room.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// Taken defensively from an opaque provider payload: every field may be absent.
struct RateLimitWindow {
  std::optional<double> used_percent;
  std::optional<std::uint64_t> window_minutes;
  std::optional<std::int64_t> resets_at_epoch_s;
  bool operator==(const RateLimitWindow&) const = default;
};

// Belongs to a provider account, not to one agent.
struct RateLimitSnapshot {
  std::string provider;
  std::optional<std::string> plan_type;
  std::optional<RateLimitWindow> primary;
  std::optional<RateLimitWindow> secondary;
  bool operator==(const RateLimitSnapshot&) const = default;
};

struct RuntimeGaugeSnapshot {
  SessionId session;
  ChatId room;
  std::optional<RateLimitSnapshot> rate_limits;
  std::optional<std::uint64_t> context_tokens;
  std::uint64_t compact_budget = 0; // 0: proactive compaction disabled
  bool operator==(const RuntimeGaugeSnapshot&) const = default;
};

struct AgentQuestion {
  std::string id;
  std::string prompt;
  std::vector<std::string> options; // empty: a free-text reply
  bool multi_select = false;
  bool operator==(const AgentQuestion&) const = default;
};

// The answer that comes back for a question; only ever read.
struct AgentQuestionAnswer {
  std::string sender;
  std::string content;
  bool operator==(const AgentQuestionAnswer&) const = default;
};

enum class RoomActivityLevel { Off, Tools, Full };

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::RateLimitWindow)
ZEL_JSON_DECLARE(zel::domain::RateLimitSnapshot)
ZEL_JSON_DECLARE(zel::domain::RuntimeGaugeSnapshot)
ZEL_JSON_DECLARE(zel::domain::AgentQuestion)
ZEL_JSON_DECLARE(zel::domain::AgentQuestionAnswer)
ZEL_JSON_DECLARE(zel::domain::RoomActivityLevel)
