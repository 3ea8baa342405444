#pragma once
// Runtime permission requests of daemon-owned agents and the lifecycle records
// the daemon keeps for them until a terminal decision. The desktop reads,
// forwards and describes them; it never creates or advances one.

#include <cstdint>
#include <optional>
#include <string>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

enum class RuntimePermissionOutcome { AllowOnce, AllowAlways, DenyOnce, DenyAlways, Cancelled, Expired };

enum class RuntimePermissionStatus { Pending, Resolved };

// One provider-neutral request to continue an action. `metadata_json` stays
// text: it is carried, never parsed.
struct RuntimePermissionRequest {
  std::string id;
  SessionId session_id;
  ChatId chat_id;
  std::string agent_session_id;
  std::string turn_id;
  std::optional<MessageId> source_message_id;
  std::string provider;
  std::string action;
  std::string description;
  std::string metadata_json;
  std::int64_t created_at = 0;            // epoch milliseconds
  std::optional<std::int64_t> expires_at; // epoch milliseconds
  bool operator==(const RuntimePermissionRequest&) const = default;
};

// The decision on one runtime permission request.
struct RuntimePermissionDecision {
  std::string id;
  RuntimePermissionOutcome outcome = RuntimePermissionOutcome::Cancelled;
  std::int64_t decided_at = 0; // epoch milliseconds
  std::string reason;
  bool operator==(const RuntimePermissionDecision&) const = default;
};

// Nothing ties the fields together on reading: a "resolved" record without a
// decision is passed on as read.
struct RuntimePermissionRecord {
  RuntimePermissionRequest request;
  RuntimePermissionStatus status = RuntimePermissionStatus::Pending;
  std::optional<RuntimePermissionDecision> decision;
  std::optional<std::int64_t> resolved_at;
  bool operator==(const RuntimePermissionRecord&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::RuntimePermissionOutcome)
ZEL_JSON_DECLARE(zel::domain::RuntimePermissionStatus)
ZEL_JSON_DECLARE(zel::domain::RuntimePermissionRequest)
ZEL_JSON_DECLARE(zel::domain::RuntimePermissionDecision)
ZEL_JSON_DECLARE(zel::domain::RuntimePermissionRecord)
