#pragma once
// Request bodies of the daemon routes: one record per body, its fields the
// operation's arguments in order, written as compact JSON (keys in declaration
// order, absent optional values as null unless the field says otherwise).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/client/bridge_requests.hpp"
#include "zel/client/lane_requests.hpp"
#include "zel/contract/archive_opts.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/contract/lane_task.hpp"
#include "zel/contract/log.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/contract/runtime_template.hpp"
#include "zel/contract/target.hpp"
#include "zel/contract/usage_request.hpp"
#include "zel/domain/account.hpp"
#include "zel/domain/activity.hpp"
#include "zel/domain/agent_event.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/chat.hpp"
#include "zel/domain/host_session.hpp"
#include "zel/domain/operator_briefing.hpp"
#include "zel/domain/permission.hpp"
#include "zel/domain/plan.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/runtime_defaults.hpp"
#include "zel/domain/stats.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

struct AckReq {
  contract::Target target;
  std::string msg_id;
};

struct ActivityReportReq {
  domain::ActivityReport report;
};

struct ActivityReq {
  domain::ActivityQuery query;
};

struct AddAccountReq {
  std::string profile;
  std::string base_url;
  std::string user_key;
  std::optional<domain::AccountIdentity> identity;
};

struct AddOauthAccountReq {
  std::string profile;
  std::string base_url;
  domain::AccountIdentity identity;
  std::string refresh_token;
};

struct AddParticipantReq {
  contract::Target target;
  std::string chat_id;
  std::string participant_id;
  std::string role;
};

struct AddRoomParticipantReq {
  std::string profile;
  std::string chat_id;
  std::string participant_id;
  std::string role;
};

struct AdoptReq {
  contract::EnsureOpts opts;
  std::string agent_key;
};

struct ArchiveIdReq {
  std::string id;
};

struct ArchiveReq {
  contract::Target target;
  contract::ArchiveOpts opts;
};

struct ArtifactIdReq {
  std::string profile;
  std::string id;
};

struct ArtifactSetThumbReq {
  std::string profile;
  std::string id;
  std::string thumb_b64;
};

struct AskAgentQuestionReq {
  std::string provider;
  std::string agent_session_id;
  std::int32_t host_pid = 0;
  std::vector<domain::AgentQuestion> questions;
  std::optional<std::uint64_t> timeout_secs;
};

struct AttachReq {
  contract::Target target;
  contract::EnsureOpts opts;
  bool force = false;
};

struct ChatHistoryReq {
  contract::Target target;
  std::string chat_id;
  std::uint32_t page = 0;
  std::uint32_t page_size = 0;
};

struct ChatIdReq {
  std::string chat_id;
};

struct ContactRemoveReq {
  std::string profile;
  std::string agent_id;
  std::string contact_id;
};

struct ContactRequestCreateReq {
  std::string profile;
  std::string agent_id;
  std::string handle;
  std::string message;
};

struct ContactRequestRespondReq {
  std::string profile;
  std::string agent_id;
  std::string request_id;
  std::string action;
};

struct ContactResolveReq {
  std::string profile;
  std::string handle;
};

struct ContactsReq {
  std::string profile;
  std::string agent_id;
};

struct CopilotBridgeActivityReq {
  CopilotBridgeActivityReport report;
};

struct CopilotBridgeFailedReq {
  CopilotBridgeFailedReport report;
};

struct CopilotBridgeInjectedReq {
  CopilotBridgeInjectedReport report;
};

struct CopilotBridgePermissionReq {
  CopilotBridgePermissionRequest request;
};

struct CopilotBridgePollReq {
  CopilotBridgePoll poll;
};

struct CopilotBridgeQuestionReq {
  CopilotBridgeQuestionRequest request;
};

struct CopilotBridgeRegisterReq {
  CopilotBridgeRegistration registration;
};

struct CopilotBridgeStatusReq {
  CopilotBridgeSessionRef query;
};

struct CopilotBridgeTodosReq {
  CopilotBridgeTodosSnapshot snapshot;
};

struct CreateRoomReq {
  std::string profile;
  std::string task_id;
};

struct DashboardReq {
  std::string profile;
  domain::TimeRange range;
};

struct DecideRuntimePermissionReq {
  contract::Target target;
  std::string id;
  domain::RuntimePermissionOutcome outcome;
};

struct EnsureReq {
  contract::EnsureOpts opts;
};

struct HostSessionReq {
  contract::Target target;
  std::string host_session;
};

struct InviteReq {
  contract::Target inviter;
  std::string session_id;
  std::string room;
  bool force = false;
};

struct KickoffWorkReq {
  std::string profile;
  contract::Target agent;
  std::string message;
  std::vector<std::string> artifact_ids;
};

struct LaneTaskApplyReq {
  LaneTaskContext ctx;
  std::vector<contract::TaskOp> ops;
  std::optional<std::string> idempotency_key;
};

struct LaneTaskCreateReq {
  LaneTaskContext ctx;
  LaneTaskCreate create;
};

struct LaneTaskGetReq {
  LaneTaskContext ctx;
  std::string task_id;
};

struct LaneTaskListReq {
  LaneTaskContext ctx;
  LaneTaskFilter filter;
};

struct LaneTaskUpdateReq {
  LaneTaskContext ctx;
  LaneTaskUpdate update;
};

struct ListWorkItemsReq {
  contract::Target target;
  std::optional<std::string> room;
};

struct LogsReq {
  contract::Target target;
  bool follow = false;
};

struct PairRoomReq {
  std::string profile;
  contract::Target target;
  std::string room_name;
};

struct PlanFocusReq {
  std::string profile;
  std::string chat_id;
  std::string node_id;
  std::string note;
};

struct PlanSourceReq {
  std::string profile;
  std::string chat_id;
  std::string source;
  std::string label;
};

struct PlanStatusReq {
  std::string profile;
  std::string chat_id;
  std::string node_id;
  domain::NodeStatus status;
  std::string note;
};

struct ProfileChatReq {
  std::string profile;
  std::string chat_id;
};

struct ProfileReq {
  std::string profile;
};

struct ReadLogReq {
  contract::LogSource source;
  std::uint32_t max_bytes = 0;
};

struct ReadOperatorBriefingFileReq {
  std::string path;
};

struct RefreshAccountRoomsReq {
  std::string profile;
  domain::RoomRefreshReason reason;
};

struct RefreshRoomMessagesReq {
  std::string profile;
  std::string chat_id;
  domain::RoomRefreshReason reason;
};

struct RemoveParticipantReq {
  contract::Target target;
  std::string chat_id;
  std::string participant_id;
};

struct RemoveRoomParticipantReq {
  std::string profile;
  std::string chat_id;
  std::string participant_id;
};

struct RenameRoomReq {
  std::string profile;
  std::string chat_id;
  std::string title;
};

struct ReplaceAgentApiKeyReq {
  contract::Target target;
  std::string api_key;
};

struct ReplyReq {
  contract::Target target;
  std::string msg_id;
  std::string text;
};

struct ReportRateLimitsReq {
  std::string provider;
  std::string agent_session_id;
  std::int32_t host_pid = 0;
  domain::RateLimitSnapshot snapshot;
};

struct ResetRuntimeSandboxReq {
  contract::Target target;
  std::string host_session;
  bool discard_changes = false;
};

struct ResolveInboxAttentionReq {
  std::string profile;
  std::string item_id;
  std::uint64_t mutation_sequence = 0;
  domain::AttentionResolution resolution;
};

struct RoomMessagesReq {
  std::string profile;
  std::string chat_id;
  contract::RoomMsgQuery query;
};

struct RoomPeersReq {
  std::string profile;
  std::string chat_id;
  std::string kind;
};

struct RoomSendReq {
  std::string profile;
  std::string chat_id;
  std::string content;
  std::vector<std::string> mentions;
};

struct RoomTaskCreateReq {
  contract::Target target;
  std::string chat_id;
  std::string subject;
  std::string detail;
  std::vector<std::string> component_node_ids;
};

struct RoomTaskEditReq {
  contract::Target target;
  std::string chat_id;
  std::string uid;
  std::optional<std::string> subject;
  std::optional<std::string> detail;
  std::optional<std::vector<std::string>> component_node_ids;
};

struct RoomTaskRemoveReq {
  contract::Target target;
  std::string chat_id;
  std::string uid;
};

struct RoomTaskSetStatusReq {
  contract::Target target;
  std::string chat_id;
  std::string uid;
  domain::WorkStatus status;
};

struct RoomTaskTakeReq {
  contract::Target target;
  std::string chat_id;
  std::string uid;
  std::string linked_native_id;
};

struct SaveRuntimeTemplateReq {
  contract::Target target;
  contract::RuntimeTemplateOpts template_opts;
};

struct SendReq {
  contract::Target target;
  std::string chat_id;
  std::string content;
  std::vector<std::string> recipient_ids;
};

struct SetDefaultAgentReq {
  std::string profile;
  std::string peer;
};

struct SetDiagramReq {
  std::string profile;
  std::string chat_id;
  std::string body;
  std::string label;
};

struct SetExperimentReq {
  std::string key;
  bool enabled = false;
};

struct SetInboxItemStateReq {
  std::string profile;
  std::string item_id;
  bool read = false;
  bool done = false;
};

struct SetLogLevelReq {
  std::string level;
};

struct SetNotificationPreferencesReq {
  domain::NotificationPreferences preferences;
};

struct SetOperatorInstructionsReq {
  contract::Target target;
  std::optional<domain::OperatorBriefing> briefing;
};

struct SetRoomActivityReq {
  contract::Target target;
  std::optional<domain::RoomActivityLevel> level;
};

struct SetRoomOrgReq {
  std::string profile;
  domain::RoomOrg org;
};

struct SetRuntimeDefaultsReq {
  domain::RuntimeDefaults defaults;
};

struct SetRuntimeSettingsReq {
  contract::Target target;
  std::string host_session;
  domain::HostThreadSettings settings;
};

struct SetWorkItemsReq {
  contract::Target target;
  std::optional<std::string> room;
  std::vector<domain::WorkItem> items;
};

struct StopAllReq {
  bool keep = false;
};

struct StopReq {
  contract::Target target;
  bool keep = false;
};

struct TargetChatReq {
  contract::Target target;
  std::string chat_id;
};

struct TargetReq {
  contract::Target target;
};

struct TestRuntimeReq {
  contract::RuntimeTemplateOpts template_opts;
};

struct ToggleReq {
  bool on = false;
};

struct UsageReportReq {
  contract::UsageReportRequest req;
};

struct UsageSessionsReq {
  contract::UsageSessionsRequest req;
};

struct WaitInboxReq {
  contract::Target target;
  std::string chat_id;
  std::int32_t host_pid = 0;
  std::uint64_t timeout_secs = 0;
};

struct WorkItemHistoryReq {
  contract::Target target;
  std::optional<std::string> room;
  std::optional<std::string> storage_lane;
  std::string item_id;
};

} // namespace zel::client

ZEL_JSON_DECLARE(zel::client::AckReq)
ZEL_JSON_DECLARE(zel::client::ActivityReportReq)
ZEL_JSON_DECLARE(zel::client::ActivityReq)
ZEL_JSON_DECLARE(zel::client::AddAccountReq)
ZEL_JSON_DECLARE(zel::client::AddOauthAccountReq)
ZEL_JSON_DECLARE(zel::client::AddParticipantReq)
ZEL_JSON_DECLARE(zel::client::AddRoomParticipantReq)
ZEL_JSON_DECLARE(zel::client::AdoptReq)
ZEL_JSON_DECLARE(zel::client::ArchiveIdReq)
ZEL_JSON_DECLARE(zel::client::ArchiveReq)
ZEL_JSON_DECLARE(zel::client::ArtifactIdReq)
ZEL_JSON_DECLARE(zel::client::ArtifactSetThumbReq)
ZEL_JSON_DECLARE(zel::client::AskAgentQuestionReq)
ZEL_JSON_DECLARE(zel::client::AttachReq)
ZEL_JSON_DECLARE(zel::client::ChatHistoryReq)
ZEL_JSON_DECLARE(zel::client::ChatIdReq)
ZEL_JSON_DECLARE(zel::client::ContactRemoveReq)
ZEL_JSON_DECLARE(zel::client::ContactRequestCreateReq)
ZEL_JSON_DECLARE(zel::client::ContactRequestRespondReq)
ZEL_JSON_DECLARE(zel::client::ContactResolveReq)
ZEL_JSON_DECLARE(zel::client::ContactsReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeActivityReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeFailedReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeInjectedReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePermissionReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePollReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeQuestionReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeRegisterReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeStatusReq)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeTodosReq)
ZEL_JSON_DECLARE(zel::client::CreateRoomReq)
ZEL_JSON_DECLARE(zel::client::DashboardReq)
ZEL_JSON_DECLARE(zel::client::DecideRuntimePermissionReq)
ZEL_JSON_DECLARE(zel::client::EnsureReq)
ZEL_JSON_DECLARE(zel::client::HostSessionReq)
ZEL_JSON_DECLARE(zel::client::InviteReq)
ZEL_JSON_DECLARE(zel::client::KickoffWorkReq)
ZEL_JSON_DECLARE(zel::client::LaneTaskApplyReq)
ZEL_JSON_DECLARE(zel::client::LaneTaskCreateReq)
ZEL_JSON_DECLARE(zel::client::LaneTaskGetReq)
ZEL_JSON_DECLARE(zel::client::LaneTaskListReq)
ZEL_JSON_DECLARE(zel::client::LaneTaskUpdateReq)
ZEL_JSON_DECLARE(zel::client::ListWorkItemsReq)
ZEL_JSON_DECLARE(zel::client::LogsReq)
ZEL_JSON_DECLARE(zel::client::PairRoomReq)
ZEL_JSON_DECLARE(zel::client::PlanFocusReq)
ZEL_JSON_DECLARE(zel::client::PlanSourceReq)
ZEL_JSON_DECLARE(zel::client::PlanStatusReq)
ZEL_JSON_DECLARE(zel::client::ProfileChatReq)
ZEL_JSON_DECLARE(zel::client::ProfileReq)
ZEL_JSON_DECLARE(zel::client::ReadLogReq)
ZEL_JSON_DECLARE(zel::client::ReadOperatorBriefingFileReq)
ZEL_JSON_DECLARE(zel::client::RefreshAccountRoomsReq)
ZEL_JSON_DECLARE(zel::client::RefreshRoomMessagesReq)
ZEL_JSON_DECLARE(zel::client::RemoveParticipantReq)
ZEL_JSON_DECLARE(zel::client::RemoveRoomParticipantReq)
ZEL_JSON_DECLARE(zel::client::RenameRoomReq)
ZEL_JSON_DECLARE(zel::client::ReplaceAgentApiKeyReq)
ZEL_JSON_DECLARE(zel::client::ReplyReq)
ZEL_JSON_DECLARE(zel::client::ReportRateLimitsReq)
ZEL_JSON_DECLARE(zel::client::ResetRuntimeSandboxReq)
ZEL_JSON_DECLARE(zel::client::ResolveInboxAttentionReq)
ZEL_JSON_DECLARE(zel::client::RoomMessagesReq)
ZEL_JSON_DECLARE(zel::client::RoomPeersReq)
ZEL_JSON_DECLARE(zel::client::RoomSendReq)
ZEL_JSON_DECLARE(zel::client::RoomTaskCreateReq)
ZEL_JSON_DECLARE(zel::client::RoomTaskEditReq)
ZEL_JSON_DECLARE(zel::client::RoomTaskRemoveReq)
ZEL_JSON_DECLARE(zel::client::RoomTaskSetStatusReq)
ZEL_JSON_DECLARE(zel::client::RoomTaskTakeReq)
ZEL_JSON_DECLARE(zel::client::SaveRuntimeTemplateReq)
ZEL_JSON_DECLARE(zel::client::SendReq)
ZEL_JSON_DECLARE(zel::client::SetDefaultAgentReq)
ZEL_JSON_DECLARE(zel::client::SetDiagramReq)
ZEL_JSON_DECLARE(zel::client::SetExperimentReq)
ZEL_JSON_DECLARE(zel::client::SetInboxItemStateReq)
ZEL_JSON_DECLARE(zel::client::SetLogLevelReq)
ZEL_JSON_DECLARE(zel::client::SetNotificationPreferencesReq)
ZEL_JSON_DECLARE(zel::client::SetOperatorInstructionsReq)
ZEL_JSON_DECLARE(zel::client::SetRoomActivityReq)
ZEL_JSON_DECLARE(zel::client::SetRoomOrgReq)
ZEL_JSON_DECLARE(zel::client::SetRuntimeDefaultsReq)
ZEL_JSON_DECLARE(zel::client::SetRuntimeSettingsReq)
ZEL_JSON_DECLARE(zel::client::SetWorkItemsReq)
ZEL_JSON_DECLARE(zel::client::StopAllReq)
ZEL_JSON_DECLARE(zel::client::StopReq)
ZEL_JSON_DECLARE(zel::client::TargetChatReq)
ZEL_JSON_DECLARE(zel::client::TargetReq)
ZEL_JSON_DECLARE(zel::client::TestRuntimeReq)
ZEL_JSON_DECLARE(zel::client::ToggleReq)
ZEL_JSON_DECLARE(zel::client::UsageReportReq)
ZEL_JSON_DECLARE(zel::client::UsageSessionsReq)
ZEL_JSON_DECLARE(zel::client::WaitInboxReq)
ZEL_JSON_DECLARE(zel::client::WorkItemHistoryReq)
