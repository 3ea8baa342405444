#pragma once
// The argument records of the Copilot bridge operations, written inside their
// request bodies. Every record after the registration begins with the bridge
// identity the registration returned; the token is passed through unread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/activity.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

struct CopilotBridgeCapabilities {
  bool send = false;
  bool send_and_wait = false;
};

struct CopilotBridgeRegistration {
  std::string provider;
  std::string session_id;
  std::int32_t extension_pid = 0;
  std::string cwd;
  std::string extension_version;
  CopilotBridgeCapabilities capabilities;
};

struct CopilotBridgeSessionRef {
  std::string provider;
  std::string session_id;
};

struct CopilotBridgePoll {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  std::uint64_t timeout_ms = 0;
};

struct CopilotBridgeInjectedReport {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  std::string delivery_id;
  std::string copilot_message_id;
};

struct CopilotBridgeFailedReport {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  std::string delivery_id;
  std::string error;
};

struct CopilotTodoRow {
  std::string id;
  std::string title;
  std::string description;
  std::string status;
};

// Written with camelCase keys, as the bridge reports them.
struct CopilotTodoDependency {
  std::string todo_id;
  std::string depends_on;
};

struct CopilotBridgeTodosSnapshot {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  std::vector<CopilotTodoRow> rows;
  std::vector<CopilotTodoDependency> dependencies;
};

struct CopilotBridgePermissionRequest {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  std::string request_id;
  std::string action;
  std::string description;
  std::string metadata_json;
};

struct CopilotBridgeQuestionRequest {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  std::string request_id;
  std::string question;
  std::vector<std::string> choices;
  std::optional<bool> allow_freeform;
};

struct CopilotBridgeActivityReport {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  domain::ActivityReport report;
};

} // namespace zel::client

ZEL_JSON_DECLARE(zel::client::CopilotBridgeCapabilities)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeRegistration)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeSessionRef)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePoll)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeInjectedReport)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeFailedReport)
ZEL_JSON_DECLARE(zel::client::CopilotTodoRow)
ZEL_JSON_DECLARE(zel::client::CopilotTodoDependency)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeTodosSnapshot)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePermissionRequest)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeQuestionRequest)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeActivityReport)
