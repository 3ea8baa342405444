#include "zel/client/reply_envelopes.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
constexpr std::string_view kModule = "zel_client::wire";
}  // namespace

ZEL_JSON_DEFINE(zel::client::AgentApiKeyResp,
                record<Self>("AgentApiKeyResp", kModule)
                    .doc("The reply of reveal_agent_api_key.")
                    .fields(field("api_key", &Self::api_key)))

ZEL_JSON_DEFINE(zel::client::ClearedResp,
                record<Self>("ClearedResp", kModule)
                    .doc("The reply of clear_runtime_permission_rules.")
                    .fields(field("cleared", &Self::cleared)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePermissionResp,
                record<Self>("CopilotBridgePermissionResp", kModule)
                    .doc("The reply of copilot_bridge_permission.")
                    .fields(field("permission", &Self::permission)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePollResp,
                record<Self>("CopilotBridgePollResp", kModule)
                    .doc("The reply of copilot_bridge_poll.")
                    .fields(field("deliveries", &Self::deliveries)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeQuestionResp,
                record<Self>("CopilotBridgeQuestionResp", kModule)
                    .doc("The reply of copilot_bridge_question.")
                    .fields(field("question", &Self::question)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeRegisterResp,
                record<Self>("CopilotBridgeRegisterResp", kModule)
                    .doc("The reply of copilot_bridge_register.")
                    .fields(field("registered", &Self::registered)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeReportResp,
                record<Self>("CopilotBridgeReportResp", kModule)
                    .doc("The reply of copilot_bridge_injected, copilot_bridge_failed, copilot_bridge_todos, copilot_bridge_activity.")
                    .fields(field("ack", &Self::ack)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeStatusResp,
                record<Self>("CopilotBridgeStatusResp", kModule)
                    .doc("The reply of copilot_bridge_status.")
                    .fields(field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::client::DefaultAgentResp,
                record<Self>("DefaultAgentResp", kModule)
                    .doc("The reply of default_agent.")
                    .fields(field("peer", &Self::peer)))

ZEL_JSON_DEFINE(zel::client::DockerSandboxSupportResp,
                record<Self>("DockerSandboxSupportResp", kModule)
                    .doc("The reply of docker_sandbox_support.")
                    .fields(field("support", &Self::support)))

ZEL_JSON_DEFINE(zel::client::InboxResp,
                record<Self>("InboxResp", kModule)
                    .doc("The reply of inbox, inbox_unrouted, inbox_room, wait_inbox.")
                    .fields(field("messages", &Self::messages)))

ZEL_JSON_DEFINE(zel::client::InviteResp,
                record<Self>("InviteResp", kModule)
                    .doc("The reply of invite_peer.")
                    .fields(field("outcome", &Self::outcome)))

ZEL_JSON_DEFINE(zel::client::LaneTaskGetResp,
                record<Self>("LaneTaskGetResp", kModule)
                    .doc("The reply of lane_task_get.")
                    .fields(field("task", &Self::task)))

ZEL_JSON_DEFINE(zel::client::ListResp,
                record<Self>("ListResp", kModule)
                    .doc("The reply of list_peers.")
                    .fields(field("peers", &Self::peers)))

ZEL_JSON_DEFINE(zel::client::ResolveInboxAttentionResp,
                record<Self>("ResolveInboxAttentionResp", kModule)
                    .doc("The reply of resolve_inbox_attention.")
                    .fields(field("resolved", &Self::resolved)))

ZEL_JSON_DEFINE(zel::client::ResultResp,
                record<Self>("ResultResp", kModule)
                    .doc("The reply of send, reply.")
                    .fields(field("result", &Self::result)))

ZEL_JSON_DEFINE(zel::client::RoomSendResp,
                record<Self>("RoomSendResp", kModule)
                    .doc("The reply of room_send.")
                    .fields(field("id", &Self::id)))

ZEL_JSON_DEFINE(zel::client::RuntimeSettingsResp,
                record<Self>("RuntimeSettingsResp", kModule)
                    .doc("The reply of runtime_settings.")
                    .fields(field("settings", &Self::settings)))

ZEL_JSON_DEFINE(zel::client::RuntimeTemplateSaveResp,
                record<Self>("RuntimeTemplateSaveResp", kModule)
                    .doc("The reply of save_runtime_template.")
                    .fields(field("result", &Self::result)))

ZEL_JSON_DEFINE(zel::client::SessionsResp,
                record<Self>("SessionsResp", kModule)
                    .doc("The reply of list_sessions.")
                    .fields(field("sessions", &Self::sessions)))

ZEL_JSON_DEFINE(zel::client::StatusResp,
                record<Self>("StatusResp", kModule)
                    .doc("The reply of ensure_peer, restart_peer, restart_session, replace_agent_api_key, disable_runtime_template, reset_runtime_sandbox, set_runtime_settings, set_operator_instructions, attach_peer, peer_status, restore_archive, adopt_peer.")
                    .fields(field("status", &Self::status)))
