#include "zel/client/requests.hpp"

#include "wire_records.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

using zel::client::detail::kWireModule;
using zel::client::detail::no_ids;

ZEL_JSON_DEFINE(zel::client::AckReq,
                record<Self>("AckReq", kWireModule)
                    .doc("The body of ack.")
                    .fields(field("target", &Self::target), field("msg_id", &Self::msg_id)))

ZEL_JSON_DEFINE(zel::client::ActivityReportReq, record<Self>("ActivityReportReq", kWireModule)
                                                    .doc("The body of activity_report.")
                                                    .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::ActivityReq, record<Self>("ActivityReq", kWireModule)
                                              .doc("The body of activity_list.")
                                              .fields(field("query", &Self::query)))

ZEL_JSON_DEFINE(zel::client::AddAccountReq,
                record<Self>("AddAccountReq", kWireModule)
                    .doc("The body of add_account.")
                    .fields(field("profile", &Self::profile), field("base_url", &Self::base_url),
                            field("user_key", &Self::user_key),
                            field("identity", &Self::identity).skip_if_none()))

ZEL_JSON_DEFINE(zel::client::AddOauthAccountReq,
                record<Self>("AddOauthAccountReq", kWireModule)
                    .doc("The body of add_oauth_account.")
                    .fields(field("profile", &Self::profile), field("base_url", &Self::base_url),
                            field("identity", &Self::identity), field("refresh_token", &Self::refresh_token)))

ZEL_JSON_DEFINE(zel::client::AddParticipantReq,
                record<Self>("AddParticipantReq", kWireModule)
                    .doc("The body of add_participant.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id), field("role", &Self::role)))

ZEL_JSON_DEFINE(zel::client::AddRoomParticipantReq,
                record<Self>("AddRoomParticipantReq", kWireModule)
                    .doc("The body of add_room_participant.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id), field("role", &Self::role)))

ZEL_JSON_DEFINE(zel::client::AdoptReq,
                record<Self>("AdoptReq", kWireModule)
                    .doc("The body of adopt_peer.")
                    .fields(field("opts", &Self::opts), field("agent_key", &Self::agent_key)))

ZEL_JSON_DEFINE(zel::client::ArchiveIdReq, record<Self>("ArchiveIdReq", kWireModule)
                                               .doc("The body of purge_archive, restore_archive.")
                                               .fields(field("id", &Self::id)))

ZEL_JSON_DEFINE(zel::client::ArchiveReq,
                record<Self>("ArchiveReq", kWireModule)
                    .doc("The body of archive_peer.")
                    .fields(field("target", &Self::target), field("opts", &Self::opts)))

ZEL_JSON_DEFINE(zel::client::ArtifactIdReq,
                record<Self>("ArtifactIdReq", kWireModule)
                    .doc("The body of artifact_get, artifact_delete.")
                    .fields(field("profile", &Self::profile), field("id", &Self::id)))

ZEL_JSON_DEFINE(zel::client::ArtifactSetThumbReq,
                record<Self>("ArtifactSetThumbReq", kWireModule)
                    .doc("The body of artifact_set_thumb.")
                    .fields(field("profile", &Self::profile), field("id", &Self::id),
                            field("thumb_b64", &Self::thumb_b64)))

ZEL_JSON_DEFINE(zel::client::AskAgentQuestionReq,
                record<Self>("AskAgentQuestionReq", kWireModule)
                    .doc("The body of ask_agent_question.")
                    .fields(field("provider", &Self::provider),
                            field("agent_session_id", &Self::agent_session_id),
                            field("host_pid", &Self::host_pid), field("questions", &Self::questions),
                            field("timeout_secs", &Self::timeout_secs)))

ZEL_JSON_DEFINE(zel::client::AttachReq, record<Self>("AttachReq", kWireModule)
                                            .doc("The body of attach_peer.")
                                            .fields(field("target", &Self::target),
                                                    field("opts", &Self::opts), field("force", &Self::force)))

ZEL_JSON_DEFINE(zel::client::ChatHistoryReq,
                record<Self>("ChatHistoryReq", kWireModule)
                    .doc("The body of chat_history.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("page", &Self::page), field("page_size", &Self::page_size)))

ZEL_JSON_DEFINE(zel::client::ChatIdReq, record<Self>("ChatIdReq", kWireModule)
                                            .doc("The body of get_room_board, room_plan.")
                                            .fields(field("chat_id", &Self::chat_id)))

ZEL_JSON_DEFINE(zel::client::ContactRemoveReq,
                record<Self>("ContactRemoveReq", kWireModule)
                    .doc("The body of contact_remove.")
                    .fields(field("profile", &Self::profile), field("agent_id", &Self::agent_id),
                            field("contact_id", &Self::contact_id)))

ZEL_JSON_DEFINE(zel::client::ContactRequestCreateReq,
                record<Self>("ContactRequestCreateReq", kWireModule)
                    .doc("The body of contact_request_create.")
                    .fields(field("profile", &Self::profile), field("agent_id", &Self::agent_id),
                            field("handle", &Self::handle), field("message", &Self::message)))

ZEL_JSON_DEFINE(zel::client::ContactRequestRespondReq,
                record<Self>("ContactRequestRespondReq", kWireModule)
                    .doc("The body of contact_request_respond.")
                    .fields(field("profile", &Self::profile), field("agent_id", &Self::agent_id),
                            field("request_id", &Self::request_id), field("action", &Self::action)))

ZEL_JSON_DEFINE(zel::client::ContactResolveReq,
                record<Self>("ContactResolveReq", kWireModule)
                    .doc("The body of contact_resolve.")
                    .fields(field("profile", &Self::profile), field("handle", &Self::handle)))

ZEL_JSON_DEFINE(zel::client::ContactsReq,
                record<Self>("ContactsReq", kWireModule)
                    .doc("The body of contacts.")
                    .fields(field("profile", &Self::profile), field("agent_id", &Self::agent_id)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeActivityReq, record<Self>("CopilotBridgeActivityReq", kWireModule)
                                                           .doc("The body of copilot_bridge_activity.")
                                                           .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeFailedReq, record<Self>("CopilotBridgeFailedReq", kWireModule)
                                                         .doc("The body of copilot_bridge_failed.")
                                                         .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeInjectedReq, record<Self>("CopilotBridgeInjectedReq", kWireModule)
                                                           .doc("The body of copilot_bridge_injected.")
                                                           .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePermissionReq,
                record<Self>("CopilotBridgePermissionReq", kWireModule)
                    .doc("The body of copilot_bridge_permission.")
                    .fields(field("request", &Self::request)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePollReq, record<Self>("CopilotBridgePollReq", kWireModule)
                                                       .doc("The body of copilot_bridge_poll.")
                                                       .fields(field("poll", &Self::poll)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeQuestionReq, record<Self>("CopilotBridgeQuestionReq", kWireModule)
                                                           .doc("The body of copilot_bridge_question.")
                                                           .fields(field("request", &Self::request)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeRegisterReq,
                record<Self>("CopilotBridgeRegisterReq", kWireModule)
                    .doc("The body of copilot_bridge_register.")
                    .fields(field("registration", &Self::registration)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeStatusReq, record<Self>("CopilotBridgeStatusReq", kWireModule)
                                                         .doc("The body of copilot_bridge_status.")
                                                         .fields(field("query", &Self::query)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeTodosReq, record<Self>("CopilotBridgeTodosReq", kWireModule)
                                                        .doc("The body of copilot_bridge_todos.")
                                                        .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::CreateRoomReq,
                record<Self>("CreateRoomReq", kWireModule)
                    .doc("The body of create_room.")
                    .fields(field("profile", &Self::profile), field("task_id", &Self::task_id)))

ZEL_JSON_DEFINE(zel::client::DashboardReq,
                record<Self>("DashboardReq", kWireModule)
                    .doc("The body of dashboard_stats.")
                    .fields(field("profile", &Self::profile), field("range", &Self::range)))

ZEL_JSON_DEFINE(zel::client::DecideRuntimePermissionReq,
                record<Self>("DecideRuntimePermissionReq", kWireModule)
                    .doc("The body of decide_runtime_permission.")
                    .fields(field("target", &Self::target), field("id", &Self::id),
                            field("outcome", &Self::outcome)))

ZEL_JSON_DEFINE(
    zel::client::EnsureReq,
    record<Self>("EnsureReq", kWireModule).doc("The body of ensure_peer.").fields(field("opts", &Self::opts)))

ZEL_JSON_DEFINE(zel::client::HostSessionReq,
                record<Self>("HostSessionReq", kWireModule)
                    .doc("The body of restart_session, disable_runtime_template, compact_runtime_session, "
                         "interrupt_runtime_turn, runtime_models, runtime_settings, detach_session.")
                    .fields(field("target", &Self::target), field("host_session", &Self::host_session)))

ZEL_JSON_DEFINE(zel::client::InviteReq,
                record<Self>("InviteReq", kWireModule)
                    .doc("The body of invite_peer.")
                    .fields(field("inviter", &Self::inviter), field("session_id", &Self::session_id),
                            field("room", &Self::room), field("force", &Self::force)))

ZEL_JSON_DEFINE(zel::client::KickoffWorkReq,
                record<Self>("KickoffWorkReq", kWireModule)
                    .doc("The body of kickoff_work.")
                    .fields(field("profile", &Self::profile), field("agent", &Self::agent),
                            field("message", &Self::message), field("artifact_ids", &Self::artifact_ids)))

ZEL_JSON_DEFINE(zel::client::LaneTaskApplyReq, record<Self>("LaneTaskApplyReq", kWireModule)
                                                   .doc("The body of lane_task_apply.")
                                                   .fields(field("ctx", &Self::ctx), field("ops", &Self::ops),
                                                           field("idempotency_key", &Self::idempotency_key)))

ZEL_JSON_DEFINE(zel::client::LaneTaskCreateReq,
                record<Self>("LaneTaskCreateReq", kWireModule)
                    .doc("The body of lane_task_create.")
                    .fields(field("ctx", &Self::ctx), field("create", &Self::create)))

ZEL_JSON_DEFINE(zel::client::LaneTaskGetReq,
                record<Self>("LaneTaskGetReq", kWireModule)
                    .doc("The body of lane_task_get.")
                    .fields(field("ctx", &Self::ctx), field("task_id", &Self::task_id)))

ZEL_JSON_DEFINE(zel::client::LaneTaskListReq,
                record<Self>("LaneTaskListReq", kWireModule)
                    .doc("The body of lane_task_list.")
                    .fields(field("ctx", &Self::ctx), field("filter", &Self::filter)))

ZEL_JSON_DEFINE(zel::client::LaneTaskUpdateReq,
                record<Self>("LaneTaskUpdateReq", kWireModule)
                    .doc("The body of lane_task_update.")
                    .fields(field("ctx", &Self::ctx), field("update", &Self::update)))

ZEL_JSON_DEFINE(zel::client::ListWorkItemsReq,
                record<Self>("ListWorkItemsReq", kWireModule)
                    .doc("The body of list_work_items.")
                    .fields(field("target", &Self::target), field("room", &Self::room)))

ZEL_JSON_DEFINE(zel::client::LogsReq,
                record<Self>("LogsReq", kWireModule)
                    .doc("The body of logs.")
                    .fields(field("target", &Self::target), field("follow", &Self::follow)))

ZEL_JSON_DEFINE(zel::client::PairRoomReq,
                record<Self>("PairRoomReq", kWireModule)
                    .doc("The body of pair_room.")
                    .fields(field("profile", &Self::profile), field("target", &Self::target),
                            field("room_name", &Self::room_name)))

ZEL_JSON_DEFINE(zel::client::PlanFocusReq,
                record<Self>("PlanFocusReq", kWireModule)
                    .doc("The body of plan_focus.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("node_id", &Self::node_id), field("note", &Self::note)))

ZEL_JSON_DEFINE(zel::client::PlanSourceReq,
                record<Self>("PlanSourceReq", kWireModule)
                    .doc("The body of set_plan, set_diagram_file.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("source", &Self::source), field("label", &Self::label)))

ZEL_JSON_DEFINE(zel::client::PlanStatusReq,
                record<Self>("PlanStatusReq", kWireModule)
                    .doc("The body of plan_status.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("node_id", &Self::node_id), field("status", &Self::status),
                            field("note", &Self::note)))

ZEL_JSON_DEFINE(zel::client::ProfileChatReq,
                record<Self>("ProfileChatReq", kWireModule)
                    .doc("The body of list_room_work_lanes, room_message_snapshot, room_participants, "
                         "delete_room, clear_plan, refresh_plan, plan_unfocus, artifact_list, room_locality.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id)))

ZEL_JSON_DEFINE(zel::client::ProfileReq,
                record<Self>("ProfileReq", kWireModule)
                    .doc("The body of sign_out_account, delete_local_account_data, delete_account, "
                         "remove_account, whoami, reconcile, rooms, account_room_snapshot, "
                         "contacts_overview, default_agent, room_org, artifact_list_all.")
                    .fields(field("profile", &Self::profile)))

ZEL_JSON_DEFINE(zel::client::ReadLogReq,
                record<Self>("ReadLogReq", kWireModule)
                    .doc("The body of read_log.")
                    .fields(field("source", &Self::source), field("max_bytes", &Self::max_bytes)))

ZEL_JSON_DEFINE(zel::client::ReadOperatorBriefingFileReq,
                record<Self>("ReadOperatorBriefingFileReq", kWireModule)
                    .doc("The body of read_operator_briefing_file.")
                    .fields(field("path", &Self::path)))

ZEL_JSON_DEFINE(zel::client::RefreshAccountRoomsReq,
                record<Self>("RefreshAccountRoomsReq", kWireModule)
                    .doc("The body of refresh_account_rooms.")
                    .fields(field("profile", &Self::profile), field("reason", &Self::reason)))

ZEL_JSON_DEFINE(zel::client::RefreshRoomMessagesReq,
                record<Self>("RefreshRoomMessagesReq", kWireModule)
                    .doc("The body of refresh_room_messages.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("reason", &Self::reason)))

ZEL_JSON_DEFINE(zel::client::RemoveParticipantReq,
                record<Self>("RemoveParticipantReq", kWireModule)
                    .doc("The body of remove_participant.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id)))

ZEL_JSON_DEFINE(zel::client::RemoveRoomParticipantReq,
                record<Self>("RemoveRoomParticipantReq", kWireModule)
                    .doc("The body of remove_room_participant.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("participant_id", &Self::participant_id)))

ZEL_JSON_DEFINE(zel::client::RenameRoomReq,
                record<Self>("RenameRoomReq", kWireModule)
                    .doc("The body of rename_room.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("title", &Self::title)))

ZEL_JSON_DEFINE(zel::client::ReplaceAgentApiKeyReq,
                record<Self>("ReplaceAgentApiKeyReq", kWireModule)
                    .doc("The body of replace_agent_api_key.")
                    .fields(field("target", &Self::target), field("api_key", &Self::api_key)))

ZEL_JSON_DEFINE(zel::client::ReplyReq,
                record<Self>("ReplyReq", kWireModule)
                    .doc("The body of reply.")
                    .fields(field("target", &Self::target), field("msg_id", &Self::msg_id),
                            field("text", &Self::text)))

ZEL_JSON_DEFINE(zel::client::ReportRateLimitsReq,
                record<Self>("ReportRateLimitsReq", kWireModule)
                    .doc("The body of report_rate_limits.")
                    .fields(field("provider", &Self::provider),
                            field("agent_session_id", &Self::agent_session_id),
                            field("host_pid", &Self::host_pid), field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::ResetRuntimeSandboxReq,
                record<Self>("ResetRuntimeSandboxReq", kWireModule)
                    .doc("The body of reset_runtime_sandbox.")
                    .fields(field("target", &Self::target), field("host_session", &Self::host_session),
                            field("discard_changes", &Self::discard_changes)))

ZEL_JSON_DEFINE(zel::client::ResolveInboxAttentionReq,
                record<Self>("ResolveInboxAttentionReq", kWireModule)
                    .doc("The body of resolve_inbox_attention.")
                    .fields(field("profile", &Self::profile), field("item_id", &Self::item_id),
                            field("mutation_sequence", &Self::mutation_sequence),
                            field("resolution", &Self::resolution)))

ZEL_JSON_DEFINE(zel::client::RoomMessagesReq,
                record<Self>("RoomMessagesReq", kWireModule)
                    .doc("The body of room_messages.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("query", &Self::query)))

ZEL_JSON_DEFINE(zel::client::RoomPeersReq,
                record<Self>("RoomPeersReq", kWireModule)
                    .doc("The body of room_peers.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("kind", &Self::kind)))

ZEL_JSON_DEFINE(zel::client::RoomSendReq,
                record<Self>("RoomSendReq", kWireModule)
                    .doc("The body of room_send.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("content", &Self::content), field("mentions", &Self::mentions)))

ZEL_JSON_DEFINE(zel::client::RoomTaskCreateReq,
                record<Self>("RoomTaskCreateReq", kWireModule)
                    .doc("The body of room_task_create.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("subject", &Self::subject), field("detail", &Self::detail),
                            field("component_node_ids", &Self::component_node_ids)
                                .defaulted()
                                .skip_if(no_ids, "Vec::is_empty")))

ZEL_JSON_DEFINE(zel::client::RoomTaskEditReq,
                record<Self>("RoomTaskEditReq", kWireModule)
                    .doc("The body of room_task_edit.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid), field("subject", &Self::subject),
                            field("detail", &Self::detail),
                            field("component_node_ids", &Self::component_node_ids).skip_if_none()))

ZEL_JSON_DEFINE(zel::client::RoomTaskRemoveReq,
                record<Self>("RoomTaskRemoveReq", kWireModule)
                    .doc("The body of room_task_remove.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid)))

ZEL_JSON_DEFINE(zel::client::RoomTaskSetStatusReq,
                record<Self>("RoomTaskSetStatusReq", kWireModule)
                    .doc("The body of room_task_set_status.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid), field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::client::RoomTaskTakeReq,
                record<Self>("RoomTaskTakeReq", kWireModule)
                    .doc("The body of room_task_take.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("uid", &Self::uid), field("linked_native_id", &Self::linked_native_id)))

ZEL_JSON_DEFINE(zel::client::SaveRuntimeTemplateReq,
                record<Self>("SaveRuntimeTemplateReq", kWireModule)
                    .doc("The body of save_runtime_template.")
                    .fields(field("target", &Self::target),
                            field("template_opts", &Self::template_opts).rename("template")))

ZEL_JSON_DEFINE(zel::client::SendReq,
                record<Self>("SendReq", kWireModule)
                    .doc("The body of send.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("content", &Self::content), field("recipient_ids", &Self::recipient_ids)))

ZEL_JSON_DEFINE(zel::client::SetDefaultAgentReq,
                record<Self>("SetDefaultAgentReq", kWireModule)
                    .doc("The body of set_default_agent.")
                    .fields(field("profile", &Self::profile), field("peer", &Self::peer)))

ZEL_JSON_DEFINE(zel::client::SetDiagramReq,
                record<Self>("SetDiagramReq", kWireModule)
                    .doc("The body of set_diagram.")
                    .fields(field("profile", &Self::profile), field("chat_id", &Self::chat_id),
                            field("body", &Self::body), field("label", &Self::label)))

ZEL_JSON_DEFINE(zel::client::SetExperimentReq,
                record<Self>("SetExperimentReq", kWireModule)
                    .doc("The body of set_experiment.")
                    .fields(field("key", &Self::key), field("enabled", &Self::enabled)))

ZEL_JSON_DEFINE(zel::client::SetInboxItemStateReq,
                record<Self>("SetInboxItemStateReq", kWireModule)
                    .doc("The body of set_inbox_item_state.")
                    .fields(field("profile", &Self::profile), field("item_id", &Self::item_id),
                            field("read", &Self::read), field("done", &Self::done)))

ZEL_JSON_DEFINE(zel::client::SetLogLevelReq, record<Self>("SetLogLevelReq", kWireModule)
                                                 .doc("The body of set_log_level.")
                                                 .fields(field("level", &Self::level)))

ZEL_JSON_DEFINE(zel::client::SetNotificationPreferencesReq,
                record<Self>("SetNotificationPreferencesReq", kWireModule)
                    .doc("The body of set_notification_preferences.")
                    .fields(field("preferences", &Self::preferences)))

ZEL_JSON_DEFINE(zel::client::SetOperatorInstructionsReq,
                record<Self>("SetOperatorInstructionsReq", kWireModule)
                    .doc("The body of set_operator_instructions.")
                    .fields(field("target", &Self::target), field("briefing", &Self::briefing)))

ZEL_JSON_DEFINE(zel::client::SetRoomActivityReq,
                record<Self>("SetRoomActivityReq", kWireModule)
                    .doc("The body of set_room_activity.")
                    .fields(field("target", &Self::target), field("level", &Self::level)))

ZEL_JSON_DEFINE(zel::client::SetRoomOrgReq,
                record<Self>("SetRoomOrgReq", kWireModule)
                    .doc("The body of set_room_org.")
                    .fields(field("profile", &Self::profile), field("org", &Self::org)))

ZEL_JSON_DEFINE(zel::client::SetRuntimeDefaultsReq, record<Self>("SetRuntimeDefaultsReq", kWireModule)
                                                        .doc("The body of set_runtime_defaults.")
                                                        .fields(field("defaults", &Self::defaults)))

ZEL_JSON_DEFINE(zel::client::SetRuntimeSettingsReq,
                record<Self>("SetRuntimeSettingsReq", kWireModule)
                    .doc("The body of set_runtime_settings.")
                    .fields(field("target", &Self::target), field("host_session", &Self::host_session),
                            field("settings", &Self::settings)))

ZEL_JSON_DEFINE(zel::client::SetWorkItemsReq,
                record<Self>("SetWorkItemsReq", kWireModule)
                    .doc("The body of set_work_items.")
                    .fields(field("target", &Self::target), field("room", &Self::room),
                            field("items", &Self::items)))

ZEL_JSON_DEFINE(
    zel::client::StopAllReq,
    record<Self>("StopAllReq", kWireModule).doc("The body of stop_all.").fields(field("keep", &Self::keep)))

ZEL_JSON_DEFINE(zel::client::StopReq, record<Self>("StopReq", kWireModule)
                                          .doc("The body of stop_peer.")
                                          .fields(field("target", &Self::target), field("keep", &Self::keep)))

ZEL_JSON_DEFINE(zel::client::TargetChatReq,
                record<Self>("TargetChatReq", kWireModule)
                    .doc("The body of inbox_room, participants.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id)))

ZEL_JSON_DEFINE(
    zel::client::TargetReq,
    record<Self>("TargetReq", kWireModule)
        .doc("The body of restart_peer, reveal_agent_api_key, operator_instructions, runtime_gauges, "
             "clear_runtime_permission_rules, room_activity, detach_peer, list_sessions, "
             "runtime_permissions, peers, peer_status, inbox, inbox_unrouted, chats, start_chat.")
        .fields(field("target", &Self::target)))

ZEL_JSON_DEFINE(zel::client::TestRuntimeReq,
                record<Self>("TestRuntimeReq", kWireModule)
                    .doc("The body of test_runtime.")
                    .fields(field("template_opts", &Self::template_opts).rename("template")))

ZEL_JSON_DEFINE(zel::client::ToggleReq,
                record<Self>("ToggleReq", kWireModule)
                    .doc("The body of set_discoverable, set_share_room_titles, set_share_cost.")
                    .fields(field("on", &Self::on)))

ZEL_JSON_DEFINE(zel::client::UsageReportReq, record<Self>("UsageReportReq", kWireModule)
                                                 .doc("The body of usage_report.")
                                                 .fields(field("req", &Self::req)))

ZEL_JSON_DEFINE(zel::client::UsageSessionsReq, record<Self>("UsageSessionsReq", kWireModule)
                                                   .doc("The body of usage_sessions.")
                                                   .fields(field("req", &Self::req)))

ZEL_JSON_DEFINE(zel::client::WaitInboxReq,
                record<Self>("WaitInboxReq", kWireModule)
                    .doc("The body of wait_inbox.")
                    .fields(field("target", &Self::target), field("chat_id", &Self::chat_id),
                            field("host_pid", &Self::host_pid), field("timeout_secs", &Self::timeout_secs)))

ZEL_JSON_DEFINE(zel::client::WorkItemHistoryReq,
                record<Self>("WorkItemHistoryReq", kWireModule)
                    .doc("The body of work_item_history.")
                    .fields(field("target", &Self::target), field("room", &Self::room),
                            field("storage_lane", &Self::storage_lane), field("item_id", &Self::item_id)))
