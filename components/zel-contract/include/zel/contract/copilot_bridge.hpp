#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zel/domain/permission.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

// Live state of one Copilot bridge session as the daemon reports it. Distinct
// from the status report's six-valued state: `unknown` is only read from the
// text "unknown", and every other text outside the five fails.
enum class CopilotBridgeLiveState {
  Unknown,
  Disconnected,
  ConnectedIdle,
  ConnectedPending,
  Error,
};

struct CopilotBridgeStatus {
  std::string provider;
  std::string session_id;
  CopilotBridgeLiveState state = CopilotBridgeLiveState::Unknown;
  std::uint64_t generation = 0;
  std::uint64_t pending_deliveries = 0;
  std::string last_error;
  std::string detail;
  std::string remedy;

  bool operator==(const CopilotBridgeStatus&) const = default;
};

// `bridge_token` is a credential issued by the daemon; it is carried opaque
// and must never be logged.
struct CopilotBridgeRegistered {
  std::string provider;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string bridge_token;
  CopilotBridgeLiveState status = CopilotBridgeLiveState::Unknown;

  bool operator==(const CopilotBridgeRegistered&) const = default;
};

struct CopilotBridgeReportAck {
  bool accepted = false;
  std::string message;

  bool operator==(const CopilotBridgeReportAck&) const = default;
};

struct CopilotBridgeDelivery {
  std::string delivery_id;
  std::string message_id;
  std::string room_id;
  std::string prompt;

  bool operator==(const CopilotBridgeDelivery&) const = default;
};

struct CopilotBridgeDeliveries {
  std::uint64_t generation = 0;
  std::vector<CopilotBridgeDelivery> items;

  bool operator==(const CopilotBridgeDeliveries&) const = default;
};

struct CopilotBridgePermissionDecision {
  bool handled = false;
  zel::domain::RuntimePermissionDecision decision;

  bool operator==(const CopilotBridgePermissionDecision&) const = default;
};

struct CopilotBridgeQuestionResponse {
  bool handled = false;
  std::string answer;
  bool was_freeform = false;
  std::string message;

  bool operator==(const CopilotBridgeQuestionResponse&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::CopilotBridgeLiveState)
ZEL_JSON_DECLARE(zel::contract::CopilotBridgeStatus)
ZEL_JSON_DECLARE(zel::contract::CopilotBridgeRegistered)
ZEL_JSON_DECLARE(zel::contract::CopilotBridgeReportAck)
ZEL_JSON_DECLARE(zel::contract::CopilotBridgeDelivery)
ZEL_JSON_DECLARE(zel::contract::CopilotBridgeDeliveries)
ZEL_JSON_DECLARE(zel::contract::CopilotBridgePermissionDecision)
ZEL_JSON_DECLARE(zel::contract::CopilotBridgeQuestionResponse)
