#pragma once
// Reply envelopes of the peer, runtime, room, task, plan, artifact, contact,
// usage and Copilot bridge routes: one record per envelope, read from a whole
// 2xx reply body (unknown keys skipped, the array form in field order).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/contract/copilot_bridge.hpp"
#include "zel/contract/kickoff.hpp"
#include "zel/contract/runtime_probe.hpp"
#include "zel/contract/runtime_template_save.hpp"
#include "zel/domain/host_session.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/result.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

struct AgentApiKeyResp {
  std::string api_key;
};

struct ClearedResp {
  std::uint32_t cleared = 0;
};

struct CopilotBridgePermissionResp {
  contract::CopilotBridgePermissionDecision permission;
};

struct CopilotBridgePollResp {
  contract::CopilotBridgeDeliveries deliveries;
};

struct CopilotBridgeQuestionResp {
  contract::CopilotBridgeQuestionResponse question;
};

struct CopilotBridgeRegisterResp {
  contract::CopilotBridgeRegistered registered;
};

struct CopilotBridgeReportResp {
  contract::CopilotBridgeReportAck ack;
};

struct CopilotBridgeStatusResp {
  contract::CopilotBridgeStatus status;
};

struct DefaultAgentResp {
  std::optional<std::string> peer;
};

struct DockerSandboxSupportResp {
  contract::DockerSandboxSupport support;
};

struct InboxResp {
  std::vector<domain::Message> messages;
};

struct InviteResp {
  contract::InviteOutcome outcome;
};

struct LaneTaskGetResp {
  domain::WorkItem task;
};

struct ListResp {
  std::vector<domain::PeerStatus> peers;
};

struct ResolveInboxAttentionResp {
  bool resolved = false;
};

struct ResultResp {
  domain::SendResult result;
};

struct RoomSendResp {
  std::string id;
};

struct RuntimeSettingsResp {
  domain::HostThreadSettings settings;
};

struct RuntimeTemplateSaveResp {
  contract::RuntimeTemplateSaveResult result;
};

struct SessionsResp {
  std::vector<domain::HostSessionView> sessions;
};

struct StatusResp {
  domain::PeerStatus status;
};

}  // namespace zel::client

ZEL_JSON_DECLARE(zel::client::AgentApiKeyResp)
ZEL_JSON_DECLARE(zel::client::ClearedResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePermissionResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePollResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeQuestionResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeRegisterResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeReportResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeStatusResp)
ZEL_JSON_DECLARE(zel::client::DefaultAgentResp)
ZEL_JSON_DECLARE(zel::client::DockerSandboxSupportResp)
ZEL_JSON_DECLARE(zel::client::InboxResp)
ZEL_JSON_DECLARE(zel::client::InviteResp)
ZEL_JSON_DECLARE(zel::client::LaneTaskGetResp)
ZEL_JSON_DECLARE(zel::client::ListResp)
ZEL_JSON_DECLARE(zel::client::ResolveInboxAttentionResp)
ZEL_JSON_DECLARE(zel::client::ResultResp)
ZEL_JSON_DECLARE(zel::client::RoomSendResp)
ZEL_JSON_DECLARE(zel::client::RuntimeSettingsResp)
ZEL_JSON_DECLARE(zel::client::RuntimeTemplateSaveResp)
ZEL_JSON_DECLARE(zel::client::SessionsResp)
ZEL_JSON_DECLARE(zel::client::StatusResp)
