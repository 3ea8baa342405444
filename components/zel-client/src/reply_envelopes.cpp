#include "zel/client/reply_envelopes.hpp"

#include "wire_records.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

using zel::client::detail::kWireModule;

ZEL_JSON_DEFINE(zel::client::AccountRoomSnapshotResp,
                record<Self>("AccountRoomSnapshotResp", kWireModule)
                    .doc("The reply of account_room_snapshot, refresh_account_rooms.")
                    .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::ActivityResp, record<Self>("ActivityResp", kWireModule)
                                               .doc("The reply of activity_list.")
                                               .fields(field("entries", &Self::entries)))

ZEL_JSON_DEFINE(zel::client::AgentApiKeyResp, record<Self>("AgentApiKeyResp", kWireModule)
                                                  .doc("The reply of reveal_agent_api_key.")
                                                  .fields(field("api_key", &Self::api_key)))

ZEL_JSON_DEFINE(zel::client::ArchiveResp, record<Self>("ArchiveResp", kWireModule)
                                              .doc("The reply of archive_peer.")
                                              .fields(field("archive", &Self::archive)))

ZEL_JSON_DEFINE(zel::client::ArchivesResp, record<Self>("ArchivesResp", kWireModule)
                                               .doc("The reply of archives.")
                                               .fields(field("archives", &Self::archives)))

ZEL_JSON_DEFINE(zel::client::ArtifactResp,
                record<Self>("ArtifactResp", kWireModule)
                    .doc("The reply of artifact_store, artifact_get, artifact_set_thumb.")
                    .fields(field("artifact", &Self::artifact)))

ZEL_JSON_DEFINE(zel::client::ArtifactsResp, record<Self>("ArtifactsResp", kWireModule)
                                                .doc("The reply of artifact_list, artifact_list_all.")
                                                .fields(field("artifacts", &Self::artifacts)))

ZEL_JSON_DEFINE(zel::client::AskAgentQuestionResp, record<Self>("AskAgentQuestionResp", kWireModule)
                                                       .doc("The reply of ask_agent_question.")
                                                       .fields(field("answer", &Self::answer)))

ZEL_JSON_DEFINE(zel::client::ChatResp, record<Self>("ChatResp", kWireModule)
                                           .doc("The reply of start_chat, create_room, rename_room.")
                                           .fields(field("chat", &Self::chat)))

ZEL_JSON_DEFINE(
    zel::client::ChatsResp,
    record<Self>("ChatsResp", kWireModule).doc("The reply of chats.").fields(field("chats", &Self::chats)))

ZEL_JSON_DEFINE(zel::client::ClearedResp, record<Self>("ClearedResp", kWireModule)
                                              .doc("The reply of clear_runtime_permission_rules.")
                                              .fields(field("cleared", &Self::cleared)))

ZEL_JSON_DEFINE(zel::client::ContactRequestResp, record<Self>("ContactRequestResp", kWireModule)
                                                     .doc("The reply of contact_request_create.")
                                                     .fields(field("request", &Self::request)))

ZEL_JSON_DEFINE(zel::client::ContactResolveResp, record<Self>("ContactResolveResp", kWireModule)
                                                     .doc("The reply of contact_resolve.")
                                                     .fields(field("resolved", &Self::resolved)))

ZEL_JSON_DEFINE(zel::client::ContactsOverviewResp, record<Self>("ContactsOverviewResp", kWireModule)
                                                       .doc("The reply of contacts_overview.")
                                                       .fields(field("overview", &Self::overview)))

ZEL_JSON_DEFINE(zel::client::ContactsResp, record<Self>("ContactsResp", kWireModule)
                                               .doc("The reply of contacts.")
                                               .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePermissionResp,
                record<Self>("CopilotBridgePermissionResp", kWireModule)
                    .doc("The reply of copilot_bridge_permission.")
                    .fields(field("permission", &Self::permission)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePollResp, record<Self>("CopilotBridgePollResp", kWireModule)
                                                        .doc("The reply of copilot_bridge_poll.")
                                                        .fields(field("deliveries", &Self::deliveries)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeQuestionResp, record<Self>("CopilotBridgeQuestionResp", kWireModule)
                                                            .doc("The reply of copilot_bridge_question.")
                                                            .fields(field("question", &Self::question)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeRegisterResp, record<Self>("CopilotBridgeRegisterResp", kWireModule)
                                                            .doc("The reply of copilot_bridge_register.")
                                                            .fields(field("registered", &Self::registered)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeReportResp,
                record<Self>("CopilotBridgeReportResp", kWireModule)
                    .doc("The reply of copilot_bridge_injected, copilot_bridge_failed, copilot_bridge_todos, "
                         "copilot_bridge_activity.")
                    .fields(field("ack", &Self::ack)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeStatusResp, record<Self>("CopilotBridgeStatusResp", kWireModule)
                                                          .doc("The reply of copilot_bridge_status.")
                                                          .fields(field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::client::DashboardResp, record<Self>("DashboardResp", kWireModule)
                                                .doc("The reply of dashboard_stats.")
                                                .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::DefaultAgentResp, record<Self>("DefaultAgentResp", kWireModule)
                                                   .doc("The reply of default_agent.")
                                                   .fields(field("peer", &Self::peer)))

ZEL_JSON_DEFINE(zel::client::DockerSandboxSupportResp, record<Self>("DockerSandboxSupportResp", kWireModule)
                                                           .doc("The reply of docker_sandbox_support.")
                                                           .fields(field("support", &Self::support)))

ZEL_JSON_DEFINE(zel::client::HistoryResp, record<Self>("HistoryResp", kWireModule)
                                              .doc("The reply of chat_history.")
                                              .fields(field("messages", &Self::messages)))

ZEL_JSON_DEFINE(zel::client::InboxResp,
                record<Self>("InboxResp", kWireModule)
                    .doc("The reply of inbox, inbox_unrouted, inbox_room, wait_inbox.")
                    .fields(field("messages", &Self::messages)))

ZEL_JSON_DEFINE(zel::client::InviteResp, record<Self>("InviteResp", kWireModule)
                                             .doc("The reply of invite_peer.")
                                             .fields(field("outcome", &Self::outcome)))

ZEL_JSON_DEFINE(zel::client::LaneTaskGetResp, record<Self>("LaneTaskGetResp", kWireModule)
                                                  .doc("The reply of lane_task_get.")
                                                  .fields(field("task", &Self::task)))

ZEL_JSON_DEFINE(zel::client::ListResp, record<Self>("ListResp", kWireModule)
                                           .doc("The reply of list_peers.")
                                           .fields(field("peers", &Self::peers)))

ZEL_JSON_DEFINE(zel::client::OperatorBriefingFileResp, record<Self>("OperatorBriefingFileResp", kWireModule)
                                                           .doc("The reply of read_operator_briefing_file.")
                                                           .fields(field("file", &Self::file)))

ZEL_JSON_DEFINE(zel::client::OperatorInstructionsResp, record<Self>("OperatorInstructionsResp", kWireModule)
                                                           .doc("The reply of operator_instructions.")
                                                           .fields(field("view", &Self::view)))

ZEL_JSON_DEFINE(zel::client::PairRoomResp,
                record<Self>("PairRoomResp", kWireModule)
                    .doc("The reply of pair_room.")
                    .fields(field("chat", &Self::chat), field("created", &Self::created)))

ZEL_JSON_DEFINE(zel::client::ParticipantResp, record<Self>("ParticipantResp", kWireModule)
                                                  .doc("The reply of add_room_participant.")
                                                  .fields(field("participant", &Self::participant)))

ZEL_JSON_DEFINE(zel::client::ParticipantsResp, record<Self>("ParticipantsResp", kWireModule)
                                                   .doc("The reply of participants, room_participants.")
                                                   .fields(field("participants", &Self::participants)))

ZEL_JSON_DEFINE(
    zel::client::PeersResp,
    record<Self>("PeersResp", kWireModule).doc("The reply of peers.").fields(field("peers", &Self::peers)))

ZEL_JSON_DEFINE(zel::client::ResolveInboxAttentionResp, record<Self>("ResolveInboxAttentionResp", kWireModule)
                                                            .doc("The reply of resolve_inbox_attention.")
                                                            .fields(field("resolved", &Self::resolved)))

ZEL_JSON_DEFINE(zel::client::ResultResp, record<Self>("ResultResp", kWireModule)
                                             .doc("The reply of send, reply.")
                                             .fields(field("result", &Self::result)))

ZEL_JSON_DEFINE(zel::client::RoomActivityResp, record<Self>("RoomActivityResp", kWireModule)
                                                   .doc("The reply of room_activity, set_room_activity.")
                                                   .fields(field("level", &Self::level).defaulted()))

ZEL_JSON_DEFINE(zel::client::RoomBoardResp, record<Self>("RoomBoardResp", kWireModule)
                                                .doc("The reply of get_room_board.")
                                                .fields(field("board", &Self::board)))

ZEL_JSON_DEFINE(zel::client::RoomHeadSnapshotResp,
                record<Self>("RoomHeadSnapshotResp", kWireModule)
                    .doc("The reply of room_message_snapshot, refresh_room_messages.")
                    .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::RoomLocalityResp, record<Self>("RoomLocalityResp", kWireModule)
                                                   .doc("The reply of room_locality.")
                                                   .fields(field("locality", &Self::locality)))

ZEL_JSON_DEFINE(zel::client::RoomMessagesResp, record<Self>("RoomMessagesResp", kWireModule)
                                                   .doc("The reply of room_messages.")
                                                   .fields(field("page", &Self::page)))

ZEL_JSON_DEFINE(
    zel::client::RoomOrgResp,
    record<Self>("RoomOrgResp", kWireModule).doc("The reply of room_org.").fields(field("org", &Self::org)))

ZEL_JSON_DEFINE(zel::client::RoomPeersResp, record<Self>("RoomPeersResp", kWireModule)
                                                .doc("The reply of room_peers.")
                                                .fields(field("peers", &Self::peers)))

ZEL_JSON_DEFINE(zel::client::RoomPlanResp,
                record<Self>("RoomPlanResp", kWireModule)
                    .doc("The reply of room_plan, set_plan, set_diagram_file, set_diagram, clear_plan, "
                         "refresh_plan, plan_focus, plan_status, plan_unfocus.")
                    .fields(field("plan", &Self::plan)))

ZEL_JSON_DEFINE(
    zel::client::RoomSendResp,
    record<Self>("RoomSendResp", kWireModule).doc("The reply of room_send.").fields(field("id", &Self::id)))

ZEL_JSON_DEFINE(
    zel::client::RoomTaskResp,
    record<Self>("RoomTaskResp", kWireModule)
        .doc("The reply of room_task_create, room_task_take, room_task_set_status, room_task_edit.")
        .fields(field("task", &Self::task)))

ZEL_JSON_DEFINE(zel::client::RoomWorkLanesResp, record<Self>("RoomWorkLanesResp", kWireModule)
                                                    .doc("The reply of list_room_work_lanes.")
                                                    .fields(field("lanes", &Self::lanes)))

ZEL_JSON_DEFINE(
    zel::client::RoomsResp,
    record<Self>("RoomsResp", kWireModule).doc("The reply of rooms.").fields(field("rooms", &Self::rooms)))

ZEL_JSON_DEFINE(zel::client::RuntimeDefaultsResp,
                record<Self>("RuntimeDefaultsResp", kWireModule)
                    .doc("The reply of runtime_defaults, set_runtime_defaults.")
                    .fields(field("defaults", &Self::defaults)))

ZEL_JSON_DEFINE(zel::client::RuntimeGaugesResp, record<Self>("RuntimeGaugesResp", kWireModule)
                                                    .doc("The reply of runtime_gauges.")
                                                    .fields(field("gauges", &Self::gauges)))

ZEL_JSON_DEFINE(zel::client::RuntimeModelsResp, record<Self>("RuntimeModelsResp", kWireModule)
                                                    .doc("The reply of runtime_models.")
                                                    .fields(field("models", &Self::models)))

ZEL_JSON_DEFINE(zel::client::RuntimePermissionResp, record<Self>("RuntimePermissionResp", kWireModule)
                                                        .doc("The reply of decide_runtime_permission.")
                                                        .fields(field("permission", &Self::permission)))

ZEL_JSON_DEFINE(zel::client::RuntimePermissionsResp, record<Self>("RuntimePermissionsResp", kWireModule)
                                                         .doc("The reply of runtime_permissions.")
                                                         .fields(field("permissions", &Self::permissions)))

ZEL_JSON_DEFINE(zel::client::RuntimeSettingsResp, record<Self>("RuntimeSettingsResp", kWireModule)
                                                      .doc("The reply of runtime_settings.")
                                                      .fields(field("settings", &Self::settings)))

ZEL_JSON_DEFINE(zel::client::RuntimeTemplateSaveResp, record<Self>("RuntimeTemplateSaveResp", kWireModule)
                                                          .doc("The reply of save_runtime_template.")
                                                          .fields(field("result", &Self::result)))

ZEL_JSON_DEFINE(zel::client::SessionsResp, record<Self>("SessionsResp", kWireModule)
                                               .doc("The reply of list_sessions.")
                                               .fields(field("sessions", &Self::sessions)))

ZEL_JSON_DEFINE(zel::client::StatusResp,
                record<Self>("StatusResp", kWireModule)
                    .doc("The reply of ensure_peer, restart_peer, restart_session, replace_agent_api_key, "
                         "disable_runtime_template, reset_runtime_sandbox, set_runtime_settings, "
                         "set_operator_instructions, attach_peer, peer_status, restore_archive, adopt_peer.")
                    .fields(field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::client::UsageActiveBlockResp, record<Self>("UsageActiveBlockResp", kWireModule)
                                                       .doc("The reply of usage_active_block.")
                                                       .fields(field("block", &Self::block)))

ZEL_JSON_DEFINE(zel::client::UsageRefreshResp, record<Self>("UsageRefreshResp", kWireModule)
                                                   .doc("The reply of usage_refresh.")
                                                   .fields(field("outcome", &Self::outcome)))

ZEL_JSON_DEFINE(zel::client::UsageReportResp, record<Self>("UsageReportResp", kWireModule)
                                                  .doc("The reply of usage_report.")
                                                  .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::UsageSessionsResp, record<Self>("UsageSessionsResp", kWireModule)
                                                    .doc("The reply of usage_sessions.")
                                                    .fields(field("report", &Self::report)))

ZEL_JSON_DEFINE(zel::client::WorkItemHistoryResp, record<Self>("WorkItemHistoryResp", kWireModule)
                                                      .doc("The reply of work_item_history.")
                                                      .fields(field("changes", &Self::changes)))

ZEL_JSON_DEFINE(zel::client::WorkItemsResp,
                record<Self>("WorkItemsResp", kWireModule)
                    .doc("The reply of list_work_items.")
                    .fields(field("items", &Self::items), field("source", &Self::source).defaulted()))
