#include "zel/client/requests.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
constexpr std::string_view kModule = "zel_client::wire";
bool no_ids(const std::vector<std::string>& ids) { return ids.empty(); }
}  // namespace

ZEL_JSON_DEFINE(zel::client::AckReq,
                record<Self>("AckReq", kModule)
                    .doc("The body of ack.")
                    .fields(field("target", &Self::target),
                            field("msg_id", &Self::msg_id)))

ZEL_JSON_DEFINE(zel::client::ActivityReportReq,
                record<Self>("ActivityReportReq", kModule)
                    .doc("The body of activity_report.")
                    .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::ActivityReq,
                record<Self>("ActivityReq", kModule)
                    .doc("The body of activity_list.")
                    .fields(field("query", &Self::query)))

ZEL_JSON_DEFINE(zel::client::AddAccountReq,
                record<Self>("AddAccountReq", kModule)
                    .doc("The body of add_account.")
                    .fields(field("profile", &Self::profile),
                            field("base_url", &Self::base_url),
                            field("user_key", &Self::user_key),
                            field("identity", &Self::identity).skip_if_none()))

ZEL_JSON_DEFINE(zel::client::AddOauthAccountReq,
                record<Self>("AddOauthAccountReq", kModule)
                    .doc("The body of add_oauth_account.")
                    .fields(field("profile", &Self::profile),
                            field("base_url", &Self::base_url),
                            field("identity", &Self::identity),
                            field("refresh_token", &Self::refresh_token)))

ZEL_JSON_DEFINE(zel::client::AddParticipantReq,
                record<Self>("AddParticipantReq", kModule)
                    .doc("The body of add_participant.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id),
                            field("role", &Self::role)))

ZEL_JSON_DEFINE(zel::client::AddRoomParticipantReq,
                record<Self>("AddRoomParticipantReq", kModule)
                    .doc("The body of add_room_participant.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id),
                            field("role", &Self::role)))

ZEL_JSON_DEFINE(zel::client::AdoptReq,
                record<Self>("AdoptReq", kModule)
                    .doc("The body of adopt_peer.")
                    .fields(field("opts", &Self::opts),
                            field("agent_key", &Self::agent_key)))

ZEL_JSON_DEFINE(zel::client::ArchiveIdReq,
                record<Self>("ArchiveIdReq", kModule)
                    .doc("The body of purge_archive, restore_archive.")
                    .fields(field("id", &Self::id)))

ZEL_JSON_DEFINE(zel::client::ArchiveReq,
                record<Self>("ArchiveReq", kModule)
                    .doc("The body of archive_peer.")
                    .fields(field("target", &Self::target),
                            field("opts", &Self::opts)))

ZEL_JSON_DEFINE(zel::client::ArtifactIdReq,
                record<Self>("ArtifactIdReq", kModule)
                    .doc("The body of artifact_get, artifact_delete.")
                    .fields(field("profile", &Self::profile),
                            field("id", &Self::id)))

ZEL_JSON_DEFINE(zel::client::ArtifactSetThumbReq,
                record<Self>("ArtifactSetThumbReq", kModule)
                    .doc("The body of artifact_set_thumb.")
                    .fields(field("profile", &Self::profile),
                            field("id", &Self::id),
                            field("thumb_b64", &Self::thumb_b64)))

ZEL_JSON_DEFINE(zel::client::AskAgentQuestionReq,
                record<Self>("AskAgentQuestionReq", kModule)
                    .doc("The body of ask_agent_question.")
                    .fields(field("provider", &Self::provider),
                            field("agent_session_id", &Self::agent_session_id),
                            field("host_pid", &Self::host_pid),
                            field("questions", &Self::questions),
                            field("timeout_secs", &Self::timeout_secs)))

ZEL_JSON_DEFINE(zel::client::AttachReq,
                record<Self>("AttachReq", kModule)
                    .doc("The body of attach_peer.")
                    .fields(field("target", &Self::target),
                            field("opts", &Self::opts),
                            field("force", &Self::force)))

ZEL_JSON_DEFINE(zel::client::ChatHistoryReq,
                record<Self>("ChatHistoryReq", kModule)
                    .doc("The body of chat_history.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("page", &Self::page),
                            field("page_size", &Self::page_size)))

ZEL_JSON_DEFINE(zel::client::ChatIdReq,
                record<Self>("ChatIdReq", kModule)
                    .doc("The body of get_room_board, room_plan.")
                    .fields(field("chat_id", &Self::chat_id)))

ZEL_JSON_DEFINE(zel::client::ContactRemoveReq,
                record<Self>("ContactRemoveReq", kModule)
                    .doc("The body of contact_remove.")
                    .fields(field("profile", &Self::profile),
                            field("agent_id", &Self::agent_id),
                            field("contact_id", &Self::contact_id)))

ZEL_JSON_DEFINE(zel::client::ContactRequestCreateReq,
                record<Self>("ContactRequestCreateReq", kModule)
                    .doc("The body of contact_request_create.")
                    .fields(field("profile", &Self::profile),
                            field("agent_id", &Self::agent_id),
                            field("handle", &Self::handle),
                            field("message", &Self::message)))

ZEL_JSON_DEFINE(zel::client::ContactRequestRespondReq,
                record<Self>("ContactRequestRespondReq", kModule)
                    .doc("The body of contact_request_respond.")
                    .fields(field("profile", &Self::profile),
                            field("agent_id", &Self::agent_id),
                            field("request_id", &Self::request_id),
                            field("action", &Self::action)))

ZEL_JSON_DEFINE(zel::client::ContactResolveReq,
                record<Self>("ContactResolveReq", kModule)
                    .doc("The body of contact_resolve.")
                    .fields(field("profile", &Self::profile),
                            field("handle", &Self::handle)))

ZEL_JSON_DEFINE(zel::client::ContactsReq,
                record<Self>("ContactsReq", kModule)
                    .doc("The body of contacts.")
                    .fields(field("profile", &Self::profile),
                            field("agent_id", &Self::agent_id)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeActivityReq,
                record<Self>("CopilotBridgeActivityReq", kModule)
                    .doc("The body of copilot_bridge_activity.")
                    .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeFailedReq,
                record<Self>("CopilotBridgeFailedReq", kModule)
                    .doc("The body of copilot_bridge_failed.")
                    .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeInjectedReq,
                record<Self>("CopilotBridgeInjectedReq", kModule)
                    .doc("The body of copilot_bridge_injected.")
                    .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePermissionReq,
                record<Self>("CopilotBridgePermissionReq", kModule)
                    .doc("The body of copilot_bridge_permission.")
                    .fields(field("request", &Self::request)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePollReq,
                record<Self>("CopilotBridgePollReq", kModule)
                    .doc("The body of copilot_bridge_poll.")
                    .fields(field("poll", &Self::poll)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeQuestionReq,
                record<Self>("CopilotBridgeQuestionReq", kModule)
                    .doc("The body of copilot_bridge_question.")
                    .fields(field("request", &Self::request)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeRegisterReq,
                record<Self>("CopilotBridgeRegisterReq", kModule)
                    .doc("The body of copilot_bridge_register.")
                    .fields(field("registration", &Self::registration)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeStatusReq,
                record<Self>("CopilotBridgeStatusReq", kModule)
                    .doc("The body of copilot_bridge_status.")
                    .fields(field("query", &Self::query)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeTodosReq,
                record<Self>("CopilotBridgeTodosReq", kModule)
                    .doc("The body of copilot_bridge_todos.")
                    .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::CreateRoomReq,
                record<Self>("CreateRoomReq", kModule)
                    .doc("The body of create_room.")
                    .fields(field("profile", &Self::profile),
                            field("task_id", &Self::task_id)))

ZEL_JSON_DEFINE(zel::client::DashboardReq,
                record<Self>("DashboardReq", kModule)
                    .doc("The body of dashboard_stats.")
                    .fields(field("profile", &Self::profile),
                            field("range", &Self::range)))

ZEL_JSON_DEFINE(zel::client::DecideRuntimePermissionReq,
                record<Self>("DecideRuntimePermissionReq", kModule)
                    .doc("The body of decide_runtime_permission.")
                    .fields(field("target", &Self::target),
                            field("id", &Self::id),
                            field("outcome", &Self::outcome)))

ZEL_JSON_DEFINE(zel::client::EnsureReq,
                record<Self>("EnsureReq", kModule)
                    .doc("The body of ensure_peer.")
                    .fields(field("opts", &Self::opts)))

ZEL_JSON_DEFINE(zel::client::HostSessionReq,
                record<Self>("HostSessionReq", kModule)
                    .doc("The body of restart_session, disable_runtime_template, compact_runtime_session, interrupt_runtime_turn, runtime_models, runtime_settings, detach_session.")
                    .fields(field("target", &Self::target),
                            field("host_session", &Self::host_session)))

ZEL_JSON_DEFINE(zel::client::InviteReq,
                record<Self>("InviteReq", kModule)
                    .doc("The body of invite_peer.")
                    .fields(field("inviter", &Self::inviter),
                            field("session_id", &Self::session_id),
                            field("room", &Self::room),
                            field("force", &Self::force)))

ZEL_JSON_DEFINE(zel::client::KickoffWorkReq,
                record<Self>("KickoffWorkReq", kModule)
                    .doc("The body of kickoff_work.")
                    .fields(field("profile", &Self::profile),
                            field("agent", &Self::agent),
                            field("message", &Self::message),
                            field("artifact_ids", &Self::artifact_ids)))

ZEL_JSON_DEFINE(zel::client::LaneTaskApplyReq,
                record<Self>("LaneTaskApplyReq", kModule)
                    .doc("The body of lane_task_apply.")
                    .fields(field("ctx", &Self::ctx),
                            field("ops", &Self::ops),
                            field("idempotency_key", &Self::idempotency_key)))

ZEL_JSON_DEFINE(zel::client::LaneTaskCreateReq,
                record<Self>("LaneTaskCreateReq", kModule)
                    .doc("The body of lane_task_create.")
                    .fields(field("ctx", &Self::ctx),
                            field("create", &Self::create)))

ZEL_JSON_DEFINE(zel::client::LaneTaskGetReq,
                record<Self>("LaneTaskGetReq", kModule)
                    .doc("The body of lane_task_get.")
                    .fields(field("ctx", &Self::ctx),
                            field("task_id", &Self::task_id)))

ZEL_JSON_DEFINE(zel::client::LaneTaskListReq,
                record<Self>("LaneTaskListReq", kModule)
                    .doc("The body of lane_task_list.")
                    .fields(field("ctx", &Self::ctx),
                            field("filter", &Self::filter)))

ZEL_JSON_DEFINE(zel::client::LaneTaskUpdateReq,
                record<Self>("LaneTaskUpdateReq", kModule)
                    .doc("The body of lane_task_update.")
                    .fields(field("ctx", &Self::ctx),
                            field("update", &Self::update)))

ZEL_JSON_DEFINE(zel::client::ListWorkItemsReq,
                record<Self>("ListWorkItemsReq", kModule)
                    .doc("The body of list_work_items.")
                    .fields(field("target", &Self::target),
                            field("room", &Self::room)))

ZEL_JSON_DEFINE(zel::client::LogsReq,
                record<Self>("LogsReq", kModule)
                    .doc("The body of logs.")
                    .fields(field("target", &Self::target),
                            field("follow", &Self::follow)))

ZEL_JSON_DEFINE(zel::client::PairRoomReq,
                record<Self>("PairRoomReq", kModule)
                    .doc("The body of pair_room.")
                    .fields(field("profile", &Self::profile),
                            field("target", &Self::target),
                            field("room_name", &Self::room_name)))

ZEL_JSON_DEFINE(zel::client::PlanFocusReq,
                record<Self>("PlanFocusReq", kModule)
                    .doc("The body of plan_focus.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("node_id", &Self::node_id),
                            field("note", &Self::note)))

ZEL_JSON_DEFINE(zel::client::PlanSourceReq,
                record<Self>("PlanSourceReq", kModule)
                    .doc("The body of set_plan, set_diagram_file.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("source", &Self::source),
                            field("label", &Self::label)))

ZEL_JSON_DEFINE(zel::client::PlanStatusReq,
                record<Self>("PlanStatusReq", kModule)
                    .doc("The body of plan_status.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("node_id", &Self::node_id),
                            field("status", &Self::status),
                            field("note", &Self::note)))

ZEL_JSON_DEFINE(zel::client::ProfileChatReq,
                record<Self>("ProfileChatReq", kModule)
                    .doc("The body of list_room_work_lanes, room_message_snapshot, room_participants, delete_room, clear_plan, refresh_plan, plan_unfocus, artifact_list, room_locality.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id)))

ZEL_JSON_DEFINE(zel::client::ProfileReq,
                record<Self>("ProfileReq", kModule)
                    .doc("The body of sign_out_account, delete_local_account_data, delete_account, remove_account, whoami, reconcile, rooms, account_room_snapshot, contacts_overview, default_agent, room_org, artifact_list_all.")
                    .fields(field("profile", &Self::profile)))

ZEL_JSON_DEFINE(zel::client::ReadLogReq,
                record<Self>("ReadLogReq", kModule)
                    .doc("The body of read_log.")
                    .fields(field("source", &Self::source),
                            field("max_bytes", &Self::max_bytes)))

ZEL_JSON_DEFINE(zel::client::ReadOperatorBriefingFileReq,
                record<Self>("ReadOperatorBriefingFileReq", kModule)
                    .doc("The body of read_operator_briefing_file.")
                    .fields(field("path", &Self::path)))

ZEL_JSON_DEFINE(zel::client::RefreshAccountRoomsReq,
                record<Self>("RefreshAccountRoomsReq", kModule)
                    .doc("The body of refresh_account_rooms.")
                    .fields(field("profile", &Self::profile),
                            field("reason", &Self::reason)))

ZEL_JSON_DEFINE(zel::client::RefreshRoomMessagesReq,
                record<Self>("RefreshRoomMessagesReq", kModule)
                    .doc("The body of refresh_room_messages.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("reason", &Self::reason)))

ZEL_JSON_DEFINE(zel::client::RemoveParticipantReq,
                record<Self>("RemoveParticipantReq", kModule)
                    .doc("The body of remove_participant.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id)))

ZEL_JSON_DEFINE(zel::client::RemoveRoomParticipantReq,
                record<Self>("RemoveRoomParticipantReq", kModule)
                    .doc("The body of remove_room_participant.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id)))

ZEL_JSON_DEFINE(zel::client::RenameRoomReq,
                record<Self>("RenameRoomReq", kModule)
                    .doc("The body of rename_room.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("title", &Self::title)))

ZEL_JSON_DEFINE(zel::client::ReplaceAgentApiKeyReq,
                record<Self>("ReplaceAgentApiKeyReq", kModule)
                    .doc("The body of replace_agent_api_key.")
                    .fields(field("target", &Self::target),
                            field("api_key", &Self::api_key)))

ZEL_JSON_DEFINE(zel::client::ReplyReq,
                record<Self>("ReplyReq", kModule)
                    .doc("The body of reply.")
                    .fields(field("target", &Self::target),
                            field("msg_id", &Self::msg_id),
                            field("text", &Self::text)))

ZEL_JSON_DEFINE(zel::client::ReportRateLimitsReq,
                record<Self>("ReportRateLimitsReq", kModule)
                    .doc("The body of report_rate_limits.")
                    .fields(field("provider", &Self::provider),
                            field("agent_session_id", &Self::agent_session_id),
                            field("host_pid", &Self::host_pid),
                            field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::ResetRuntimeSandboxReq,
                record<Self>("ResetRuntimeSandboxReq", kModule)
                    .doc("The body of reset_runtime_sandbox.")
                    .fields(field("target", &Self::target),
                            field("host_session", &Self::host_session),
                            field("discard_changes", &Self::discard_changes)))

ZEL_JSON_DEFINE(zel::client::ResolveInboxAttentionReq,
                record<Self>("ResolveInboxAttentionReq", kModule)
                    .doc("The body of resolve_inbox_attention.")
                    .fields(field("profile", &Self::profile),
                            field("item_id", &Self::item_id),
                            field("mutation_sequence", &Self::mutation_sequence),
                            field("resolution", &Self::resolution)))

ZEL_JSON_DEFINE(zel::client::RoomMessagesReq,
                record<Self>("RoomMessagesReq", kModule)
                    .doc("The body of room_messages.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("query", &Self::query)))

ZEL_JSON_DEFINE(zel::client::RoomPeersReq,
                record<Self>("RoomPeersReq", kModule)
                    .doc("The body of room_peers.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("kind", &Self::kind)))

ZEL_JSON_DEFINE(zel::client::RoomSendReq,
                record<Self>("RoomSendReq", kModule)
                    .doc("The body of room_send.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("content", &Self::content),
                            field("mentions", &Self::mentions)))

ZEL_JSON_DEFINE(zel::client::RoomTaskCreateReq,
                record<Self>("RoomTaskCreateReq", kModule)
                    .doc("The body of room_task_create.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("subject", &Self::subject),
                            field("detail", &Self::detail),
                            field("component_node_ids", &Self::component_node_ids).defaulted().skip_if(no_ids, "Vec::is_empty")))

ZEL_JSON_DEFINE(zel::client::RoomTaskEditReq,
                record<Self>("RoomTaskEditReq", kModule)
                    .doc("The body of room_task_edit.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid),
                            field("subject", &Self::subject),
                            field("detail", &Self::detail),
                            field("component_node_ids", &Self::component_node_ids).skip_if_none()))

ZEL_JSON_DEFINE(zel::client::RoomTaskRemoveReq,
                record<Self>("RoomTaskRemoveReq", kModule)
                    .doc("The body of room_task_remove.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid)))

ZEL_JSON_DEFINE(zel::client::RoomTaskSetStatusReq,
                record<Self>("RoomTaskSetStatusReq", kModule)
                    .doc("The body of room_task_set_status.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid),
                            field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::client::RoomTaskTakeReq,
                record<Self>("RoomTaskTakeReq", kModule)
                    .doc("The body of room_task_take.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid),
                            field("linked_native_id", &Self::linked_native_id)))

ZEL_JSON_DEFINE(zel::client::SaveRuntimeTemplateReq,
                record<Self>("SaveRuntimeTemplateReq", kModule)
                    .doc("The body of save_runtime_template.")
                    .fields(field("target", &Self::target),
                            field("template_opts", &Self::template_opts).rename("template")))

ZEL_JSON_DEFINE(zel::client::SendReq,
                record<Self>("SendReq", kModule)
                    .doc("The body of send.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("content", &Self::content),
                            field("recipient_ids", &Self::recipient_ids)))

ZEL_JSON_DEFINE(zel::client::SetDefaultAgentReq,
                record<Self>("SetDefaultAgentReq", kModule)
                    .doc("The body of set_default_agent.")
                    .fields(field("profile", &Self::profile),
                            field("peer", &Self::peer)))

ZEL_JSON_DEFINE(zel::client::SetDiagramReq,
                record<Self>("SetDiagramReq", kModule)
                    .doc("The body of set_diagram.")
                    .fields(field("profile", &Self::profile),
                            field("chat_id", &Self::chat_id),
                            field("body", &Self::body),
                            field("label", &Self::label)))

ZEL_JSON_DEFINE(zel::client::SetExperimentReq,
                record<Self>("SetExperimentReq", kModule)
                    .doc("The body of set_experiment.")
                    .fields(field("key", &Self::key),
                            field("enabled", &Self::enabled)))

ZEL_JSON_DEFINE(zel::client::SetInboxItemStateReq,
                record<Self>("SetInboxItemStateReq", kModule)
                    .doc("The body of set_inbox_item_state.")
                    .fields(field("profile", &Self::profile),
                            field("item_id", &Self::item_id),
                            field("read", &Self::read),
                            field("done", &Self::done)))

ZEL_JSON_DEFINE(zel::client::SetLogLevelReq,
                record<Self>("SetLogLevelReq", kModule)
                    .doc("The body of set_log_level.")
                    .fields(field("level", &Self::level)))

ZEL_JSON_DEFINE(zel::client::SetNotificationPreferencesReq,
                record<Self>("SetNotificationPreferencesReq", kModule)
                    .doc("The body of set_notification_preferences.")
                    .fields(field("preferences", &Self::preferences)))

ZEL_JSON_DEFINE(zel::client::SetOperatorInstructionsReq,
                record<Self>("SetOperatorInstructionsReq", kModule)
                    .doc("The body of set_operator_instructions.")
                    .fields(field("target", &Self::target),
                            field("briefing", &Self::briefing)))

ZEL_JSON_DEFINE(zel::client::SetRoomActivityReq,
                record<Self>("SetRoomActivityReq", kModule)
                    .doc("The body of set_room_activity.")
                    .fields(field("target", &Self::target),
                            field("level", &Self::level)))

ZEL_JSON_DEFINE(zel::client::SetRoomOrgReq,
                record<Self>("SetRoomOrgReq", kModule)
                    .doc("The body of set_room_org.")
                    .fields(field("profile", &Self::profile),
                            field("org", &Self::org)))

ZEL_JSON_DEFINE(zel::client::SetRuntimeDefaultsReq,
                record<Self>("SetRuntimeDefaultsReq", kModule)
                    .doc("The body of set_runtime_defaults.")
                    .fields(field("defaults", &Self::defaults)))

ZEL_JSON_DEFINE(zel::client::SetRuntimeSettingsReq,
                record<Self>("SetRuntimeSettingsReq", kModule)
                    .doc("The body of set_runtime_settings.")
                    .fields(field("target", &Self::target),
                            field("host_session", &Self::host_session),
                            field("settings", &Self::settings)))

ZEL_JSON_DEFINE(zel::client::SetWorkItemsReq,
                record<Self>("SetWorkItemsReq", kModule)
                    .doc("The body of set_work_items.")
                    .fields(field("target", &Self::target),
                            field("room", &Self::room),
                            field("items", &Self::items)))

ZEL_JSON_DEFINE(zel::client::StopAllReq,
                record<Self>("StopAllReq", kModule)
                    .doc("The body of stop_all.")
                    .fields(field("keep", &Self::keep)))

ZEL_JSON_DEFINE(zel::client::StopReq,
                record<Self>("StopReq", kModule)
                    .doc("The body of stop_peer.")
                    .fields(field("target", &Self::target),
                            field("keep", &Self::keep)))

ZEL_JSON_DEFINE(zel::client::TargetChatReq,
                record<Self>("TargetChatReq", kModule)
                    .doc("The body of inbox_room, participants.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id)))

ZEL_JSON_DEFINE(zel::client::TargetReq,
                record<Self>("TargetReq", kModule)
                    .doc("The body of restart_peer, reveal_agent_api_key, operator_instructions, runtime_gauges, clear_runtime_permission_rules, room_activity, detach_peer, list_sessions, runtime_permissions, peers, peer_status, inbox, inbox_unrouted, chats, start_chat.")
                    .fields(field("target", &Self::target)))

ZEL_JSON_DEFINE(zel::client::TestRuntimeReq,
                record<Self>("TestRuntimeReq", kModule)
                    .doc("The body of test_runtime.")
                    .fields(field("template_opts", &Self::template_opts).rename("template")))

ZEL_JSON_DEFINE(zel::client::ToggleReq,
                record<Self>("ToggleReq", kModule)
                    .doc("The body of set_discoverable, set_share_room_titles, set_share_cost.")
                    .fields(field("on", &Self::on)))

ZEL_JSON_DEFINE(zel::client::UsageReportReq,
                record<Self>("UsageReportReq", kModule)
                    .doc("The body of usage_report.")
                    .fields(field("req", &Self::req)))

ZEL_JSON_DEFINE(zel::client::UsageSessionsReq,
                record<Self>("UsageSessionsReq", kModule)
                    .doc("The body of usage_sessions.")
                    .fields(field("req", &Self::req)))

ZEL_JSON_DEFINE(zel::client::WaitInboxReq,
                record<Self>("WaitInboxReq", kModule)
                    .doc("The body of wait_inbox.")
                    .fields(field("target", &Self::target),
                            field("chat_id", &Self::chat_id),
                            field("host_pid", &Self::host_pid),
                            field("timeout_secs", &Self::timeout_secs)))

ZEL_JSON_DEFINE(zel::client::WorkItemHistoryReq,
                record<Self>("WorkItemHistoryReq", kModule)
                    .doc("The body of work_item_history.")
                    .fields(field("target", &Self::target),
                            field("room", &Self::room),
                            field("storage_lane", &Self::storage_lane),
                            field("item_id", &Self::item_id)))
