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
#include "zel/domain/activity.hpp"
#include "zel/domain/agent_event.hpp"
#include "zel/domain/archive.hpp"
#include "zel/domain/artifact.hpp"
#include "zel/domain/chat.hpp"
#include "zel/domain/contacts.hpp"
#include "zel/domain/host_session.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/operator_briefing.hpp"
#include "zel/domain/permission.hpp"
#include "zel/domain/plan.hpp"
#include "zel/domain/reachable.hpp"
#include "zel/domain/result.hpp"
#include "zel/domain/roomboard.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/runtime_defaults.hpp"
#include "zel/domain/runtime_model.hpp"
#include "zel/domain/stats.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/usage.hpp"
#include "zel/domain/work_lane.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

struct AccountRoomSnapshotResp {
  domain::AccountRoomSnapshot snapshot;
};

struct ActivityResp {
  std::vector<domain::ActivityLogEntry> entries;
};

struct AgentApiKeyResp {
  std::string api_key;
};

struct ArchiveResp {
  domain::PeerArchive archive;
};

struct ArchivesResp {
  std::vector<domain::PeerArchive> archives;
};

struct ArtifactResp {
  domain::Artifact artifact;
};

struct ArtifactsResp {
  std::vector<domain::Artifact> artifacts;
};

struct AskAgentQuestionResp {
  std::optional<domain::AgentQuestionAnswer> answer;
};

struct ChatResp {
  domain::ChatRoom chat;
};

struct ChatsResp {
  std::vector<domain::ChatRoom> chats;
};

struct ClearedResp {
  std::uint32_t cleared = 0;
};

struct ContactRequestResp {
  domain::ContactRequest request;
};

struct ContactResolveResp {
  domain::ResolvedContact resolved;
};

struct ContactsOverviewResp {
  domain::ContactsOverview overview;
};

struct ContactsResp {
  domain::ContactsSnapshot snapshot;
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

struct DashboardResp {
  domain::DashboardSnapshot snapshot;
};

struct DefaultAgentResp {
  std::optional<std::string> peer;
};

struct DockerSandboxSupportResp {
  contract::DockerSandboxSupport support;
};

struct HistoryResp {
  std::vector<domain::ChatMessage> messages;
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

struct OperatorBriefingFileResp {
  domain::OperatorBriefingFile file;
};

struct OperatorInstructionsResp {
  domain::OperatorBriefingView view;
};

struct PairRoomResp {
  domain::ChatRoom chat;
  bool created = false;
};

struct ParticipantResp {
  domain::Participant participant;
};

struct ParticipantsResp {
  std::vector<domain::Participant> participants;
};

struct PeersResp {
  std::vector<domain::ReachablePeer> peers;
};

struct ResolveInboxAttentionResp {
  bool resolved = false;
};

struct ResultResp {
  domain::SendResult result;
};

struct RoomActivityResp {
  std::optional<domain::RoomActivityLevel> level;
};

struct RoomBoardResp {
  domain::RoomBoard board;
};

struct RoomHeadSnapshotResp {
  domain::RoomHeadSnapshot snapshot;
};

struct RoomLocalityResp {
  domain::RoomLocality locality;
};

struct RoomMessagesResp {
  domain::RoomMessagePage page;
};

struct RoomOrgResp {
  domain::RoomOrg org;
};

struct RoomPeersResp {
  std::vector<domain::AddablePeer> peers;
};

struct RoomPlanResp {
  domain::RoomPlan plan;
};

struct RoomSendResp {
  std::string id;
};

struct RoomTaskResp {
  domain::RoomTask task;
};

struct RoomWorkLanesResp {
  std::vector<domain::RoomWorkLane> lanes;
};

struct RoomsResp {
  std::vector<domain::ChatRoom> rooms;
};

struct RuntimeDefaultsResp {
  domain::RuntimeDefaults defaults;
};

struct RuntimeGaugesResp {
  std::vector<domain::RuntimeGaugeSnapshot> gauges;
};

struct RuntimeModelsResp {
  std::vector<domain::RuntimeModel> models;
};

struct RuntimePermissionResp {
  domain::RuntimePermissionRecord permission;
};

struct RuntimePermissionsResp {
  std::vector<domain::RuntimePermissionRecord> permissions;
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

struct UsageActiveBlockResp {
  std::optional<domain::BillingBlock> block;
};

struct UsageRefreshResp {
  domain::UsageRefreshOutcome outcome;
};

struct UsageReportResp {
  domain::UsageReport report;
};

struct UsageSessionsResp {
  domain::UsageSessionsReport report;
};

struct WorkItemHistoryResp {
  std::vector<domain::TaskChange> changes;
};

struct WorkItemsResp {
  std::vector<domain::WorkItem> items;
  std::optional<domain::EffectiveTaskSource> source;
};

} // namespace zel::client

ZEL_JSON_DECLARE(zel::client::AccountRoomSnapshotResp)
ZEL_JSON_DECLARE(zel::client::ActivityResp)
ZEL_JSON_DECLARE(zel::client::AgentApiKeyResp)
ZEL_JSON_DECLARE(zel::client::ArchiveResp)
ZEL_JSON_DECLARE(zel::client::ArchivesResp)
ZEL_JSON_DECLARE(zel::client::ArtifactResp)
ZEL_JSON_DECLARE(zel::client::ArtifactsResp)
ZEL_JSON_DECLARE(zel::client::AskAgentQuestionResp)
ZEL_JSON_DECLARE(zel::client::ChatResp)
ZEL_JSON_DECLARE(zel::client::ChatsResp)
ZEL_JSON_DECLARE(zel::client::ClearedResp)
ZEL_JSON_DECLARE(zel::client::ContactRequestResp)
ZEL_JSON_DECLARE(zel::client::ContactResolveResp)
ZEL_JSON_DECLARE(zel::client::ContactsOverviewResp)
ZEL_JSON_DECLARE(zel::client::ContactsResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePermissionResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgePollResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeQuestionResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeRegisterResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeReportResp)
ZEL_JSON_DECLARE(zel::client::CopilotBridgeStatusResp)
ZEL_JSON_DECLARE(zel::client::DashboardResp)
ZEL_JSON_DECLARE(zel::client::DefaultAgentResp)
ZEL_JSON_DECLARE(zel::client::DockerSandboxSupportResp)
ZEL_JSON_DECLARE(zel::client::HistoryResp)
ZEL_JSON_DECLARE(zel::client::InboxResp)
ZEL_JSON_DECLARE(zel::client::InviteResp)
ZEL_JSON_DECLARE(zel::client::LaneTaskGetResp)
ZEL_JSON_DECLARE(zel::client::ListResp)
ZEL_JSON_DECLARE(zel::client::OperatorBriefingFileResp)
ZEL_JSON_DECLARE(zel::client::OperatorInstructionsResp)
ZEL_JSON_DECLARE(zel::client::PairRoomResp)
ZEL_JSON_DECLARE(zel::client::ParticipantResp)
ZEL_JSON_DECLARE(zel::client::ParticipantsResp)
ZEL_JSON_DECLARE(zel::client::PeersResp)
ZEL_JSON_DECLARE(zel::client::ResolveInboxAttentionResp)
ZEL_JSON_DECLARE(zel::client::ResultResp)
ZEL_JSON_DECLARE(zel::client::RoomActivityResp)
ZEL_JSON_DECLARE(zel::client::RoomBoardResp)
ZEL_JSON_DECLARE(zel::client::RoomHeadSnapshotResp)
ZEL_JSON_DECLARE(zel::client::RoomLocalityResp)
ZEL_JSON_DECLARE(zel::client::RoomMessagesResp)
ZEL_JSON_DECLARE(zel::client::RoomOrgResp)
ZEL_JSON_DECLARE(zel::client::RoomPeersResp)
ZEL_JSON_DECLARE(zel::client::RoomPlanResp)
ZEL_JSON_DECLARE(zel::client::RoomSendResp)
ZEL_JSON_DECLARE(zel::client::RoomTaskResp)
ZEL_JSON_DECLARE(zel::client::RoomWorkLanesResp)
ZEL_JSON_DECLARE(zel::client::RoomsResp)
ZEL_JSON_DECLARE(zel::client::RuntimeDefaultsResp)
ZEL_JSON_DECLARE(zel::client::RuntimeGaugesResp)
ZEL_JSON_DECLARE(zel::client::RuntimeModelsResp)
ZEL_JSON_DECLARE(zel::client::RuntimePermissionResp)
ZEL_JSON_DECLARE(zel::client::RuntimePermissionsResp)
ZEL_JSON_DECLARE(zel::client::RuntimeSettingsResp)
ZEL_JSON_DECLARE(zel::client::RuntimeTemplateSaveResp)
ZEL_JSON_DECLARE(zel::client::SessionsResp)
ZEL_JSON_DECLARE(zel::client::StatusResp)
ZEL_JSON_DECLARE(zel::client::UsageActiveBlockResp)
ZEL_JSON_DECLARE(zel::client::UsageRefreshResp)
ZEL_JSON_DECLARE(zel::client::UsageReportResp)
ZEL_JSON_DECLARE(zel::client::UsageSessionsResp)
ZEL_JSON_DECLARE(zel::client::WorkItemHistoryResp)
ZEL_JSON_DECLARE(zel::client::WorkItemsResp)
