#pragma once
// Daemon-wide defaults for hosted agent runtimes, edited from the settings page.
// Every field is optional: unset means the daemon's built-in default.

#include <cstdint>
#include <optional>

#include "zel/domain/agent_event.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

struct RuntimeDefaults {
  std::optional<std::uint64_t> compact_at_tokens;
  std::optional<std::uint64_t> permission_timeout_secs; // 0 turns the automatic denial off
  std::optional<bool> resume;
  std::optional<std::uint64_t> idle_secs;
  std::optional<std::uint64_t> question_timeout_secs;
  std::optional<RoomActivityLevel> room_activity;
  std::optional<bool> room_owner_approvals; // unset means on
  std::optional<bool> docker_sandbox;
  bool operator==(const RuntimeDefaults&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::RuntimeDefaults)
