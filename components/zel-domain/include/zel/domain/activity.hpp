#pragma once
// What local coding-agent sessions report they did, and the daemon's log of
// those reports. Provider values pass through verbatim; nothing here checks or
// interprets them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::domain {

namespace activity {
struct TurnStarted {
  std::string prompt_preview;
  bool operator==(const TurnStarted&) const = default;
};
struct TurnEnded {
  bool operator==(const TurnEnded&) const = default;
};
struct Thought {
  std::string text;
  bool operator==(const Thought&) const = default;
};
struct ToolCallStarted {
  std::string tool_call_id; // empty: pairing with the end is best-effort
  std::string tool_name;
  std::string tool_input; // the raw input as JSON text, never parsed
  bool operator==(const ToolCallStarted&) const = default;
};
struct ToolCallEnded {
  std::string tool_call_id;
  std::string tool_name;
  std::string tool_input;
  std::optional<bool> ok; // none: the provider does not say
  std::string output_preview;
  bool operator==(const ToolCallEnded&) const = default;
};
struct Notification {
  std::string message;
  bool operator==(const Notification&) const = default;
};
struct SessionStarted {
  std::string source;
  bool operator==(const SessionStarted&) const = default;
};
struct SessionEnded {
  std::string reason;
  bool operator==(const SessionEnded&) const = default;
};
struct Compaction {
  std::string trigger;
  bool operator==(const Compaction&) const = default;
};
} // namespace activity

// Tagged by `kind`, in this order.
struct ActivityKind : std::variant<activity::TurnStarted, activity::TurnEnded, activity::Thought,
                                   activity::ToolCallStarted, activity::ToolCallEnded, activity::Notification,
                                   activity::SessionStarted, activity::SessionEnded, activity::Compaction> {
  using variant::variant;
};

struct ActivityReport {
  std::string provider;
  std::string agent_session_id;
  std::string agent_session_path;
  std::int32_t host_pid = 0;
  std::int64_t at_epoch_ms = 0; // the sender's clock
  std::string cwd;
  ActivityKind kind;
  std::map<std::string, std::string> meta; // written in key order
  bool operator==(const ActivityReport&) const = default;
};

// A stored report with the peer, host session and room the daemon attributed it to.
struct ActivityLogEntry {
  std::string peer_id;
  std::string session; // empty: attributed to the peer only
  std::string room;    // empty: parked or not narrowable
  ActivityReport report;
  bool operator==(const ActivityLogEntry&) const = default;
};

// The daemon applies its default (0 = 100) and its cap; the desktop sends the values unchanged.
struct ActivityQuery {
  std::optional<std::string> peer;
  std::optional<std::string> session_uuid;
  std::uint32_t limit = 0;
  bool operator==(const ActivityQuery&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ActivityKind)
ZEL_JSON_DECLARE(zel::domain::ActivityReport)
ZEL_JSON_DECLARE(zel::domain::ActivityLogEntry)
ZEL_JSON_DECLARE(zel::domain::ActivityQuery)
