#pragma once
// The daemon-control interface: 158 operations in a fixed slot order. Every
// operation but `events` returns a lazy operation: calling it only stores the
// arguments; awaiting it writes the request, sends it and reads the reply.
// Text views and list views are borrowed until the operation completes.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "zel/client/cancel.hpp"
#include "zel/client/channel.hpp"
#include "zel/contract/control_error.hpp"

// Records the operations carry; each is defined by the component that owns it.
namespace zel::contract {
struct ArchiveOpts;
struct ArtifactUpload;
struct CopilotBridgeDeliveries;
struct CopilotBridgePermissionDecision;
struct CopilotBridgeQuestionResponse;
struct CopilotBridgeRegistered;
struct CopilotBridgeReportAck;
struct CopilotBridgeStatus;
struct DockerSandboxSupport;
struct EnsureOpts;
struct InviteOutcome;
struct KickoffOutcome;
struct LaneTaskWriteResp;
struct LogConfig;
enum class LogSource;
struct LogTail;
struct RoomMsgQuery;
struct RuntimeProbeResult;
struct RuntimeTemplateOpts;
struct RuntimeTemplateSaveResult;
struct Target;
struct TaskApplyResp;
struct TaskListPage;
struct TaskOp;
struct UsageReportRequest;
struct UsageSessionsRequest;
}  // namespace zel::contract

namespace zel::domain {
struct AccountIdentity;
struct AccountInfo;
struct AccountRoomSnapshot;
struct ActivityLogEntry;
struct ActivityQuery;
struct ActivityReport;
struct AddablePeer;
struct AgentQuestion;
struct AgentQuestionAnswer;
struct Artifact;
enum class AttentionResolution;
struct BillingBlock;
struct ChatMessage;
struct ChatRoom;
struct ContactRequest;
struct ContactsOverview;
struct ContactsSnapshot;
struct DashboardSnapshot;
struct DeploymentStatus;
struct DiscoverySnapshot;
struct Event;
struct ExperimentInfo;
struct ExperimentsSnapshot;
struct HostSessionView;
struct HostThreadSettings;
struct Message;
enum class NodeStatus;
struct NotificationPreferences;
struct OperatorBriefing;
struct OperatorBriefingFile;
struct OperatorBriefingView;
struct Participant;
struct PeerArchive;
struct PeerStatus;
struct RateLimitSnapshot;
struct ReachablePeer;
struct ReconcileRow;
struct ResolvedContact;
enum class RoomActivityLevel;
struct RoomBoard;
struct RoomHeadSnapshot;
struct RoomLocality;
struct RoomMessagePage;
struct RoomOrg;
struct RoomPlan;
enum class RoomRefreshReason;
struct RoomTask;
struct RoomWorkLane;
struct RuntimeDefaults;
struct RuntimeGaugeSnapshot;
struct RuntimeModel;
enum class RuntimePermissionOutcome;
struct RuntimePermissionRecord;
struct SendResult;
struct TaskChange;
enum class TimeRange;
struct UpdateStatus;
struct UsageRefreshOutcome;
struct UsageReport;
struct UsageSessionsReport;
struct UserProfile;
struct WorkItem;
struct WorkItemList;
enum class WorkStatus;
}  // namespace zel::domain

namespace zel::client {

// Request records of the lane-task and Copilot bridge operations, and the
// two-field reply of pair_room (requests.hpp, bridge_requests.hpp, envelopes).
struct CopilotBridgeActivityReport;
struct CopilotBridgeFailedReport;
struct CopilotBridgeInjectedReport;
struct CopilotBridgePermissionRequest;
struct CopilotBridgePoll;
struct CopilotBridgeQuestionRequest;
struct CopilotBridgeRegistration;
struct CopilotBridgeSessionRef;
struct CopilotBridgeTodosSnapshot;
struct LaneTaskContext;
struct LaneTaskCreate;
struct LaneTaskFilter;
struct LaneTaskUpdate;
struct PairRoomResp;

template <class T>
using Op = boost::asio::awaitable<std::expected<T, contract::ControlError>>;

class Control {
 public:
  virtual ~Control() = default;

  // slot 0
  virtual Op<domain::PeerStatus> ensure_peer(contract::EnsureOpts opts) const = 0;
  // slot 1
  virtual Op<void> stop_peer(contract::Target target, bool keep) const = 0;
  // slot 2
  virtual Op<void> stop_all(bool keep) const = 0;
  // slot 3
  virtual Op<domain::PeerStatus> restart_peer(contract::Target target) const = 0;
  // slot 4
  virtual Op<domain::PeerStatus> restart_session(contract::Target target, std::string host_session) const = 0;
  // slot 5
  virtual Op<std::string> reveal_agent_api_key(contract::Target target) const = 0;
  // slot 6
  virtual Op<domain::PeerStatus> replace_agent_api_key(contract::Target target, std::string api_key) const = 0;
  // slot 7
  virtual Op<contract::RuntimeTemplateSaveResult> save_runtime_template(contract::Target target, contract::RuntimeTemplateOpts template_opts) const = 0;
  // slot 8
  virtual Op<domain::PeerStatus> disable_runtime_template(contract::Target target, std::string host_session) const = 0;
  // slot 9
  virtual Op<domain::PeerStatus> reset_runtime_sandbox(contract::Target target, std::string host_session, bool discard_changes) const = 0;
  // slot 10
  virtual Op<void> compact_runtime_session(contract::Target target, std::string host_session) const = 0;
  // slot 11
  virtual Op<void> interrupt_runtime_turn(contract::Target target, std::string host_session) const = 0;
  // slot 12
  virtual Op<std::vector<domain::RuntimeModel>> runtime_models(contract::Target target, std::string host_session) const = 0;
  // slot 13
  virtual Op<domain::HostThreadSettings> runtime_settings(contract::Target target, std::string host_session) const = 0;
  // slot 14
  virtual Op<domain::PeerStatus> set_runtime_settings(contract::Target target, std::string host_session, domain::HostThreadSettings settings) const = 0;
  // slot 15
  virtual Op<contract::LogConfig> log_config() const = 0;
  // slot 16
  virtual Op<contract::LogConfig> set_log_level(std::string level) const = 0;
  // slot 17
  virtual Op<contract::LogTail> read_log(contract::LogSource source, std::uint32_t max_bytes) const = 0;
  // slot 18
  virtual Op<domain::OperatorBriefingView> operator_instructions(contract::Target target) const = 0;
  // slot 19
  virtual Op<domain::PeerStatus> set_operator_instructions(contract::Target target, std::optional<domain::OperatorBriefing> briefing) const = 0;
  // slot 20
  virtual Op<domain::OperatorBriefingFile> read_operator_briefing_file(std::string path) const = 0;
  // slot 21
  virtual Op<std::vector<domain::RuntimeGaugeSnapshot>> runtime_gauges(contract::Target target) const = 0;
  // slot 22
  virtual Op<std::uint32_t> clear_runtime_permission_rules(contract::Target target) const = 0;
  // slot 23
  virtual Op<domain::RuntimeDefaults> runtime_defaults() const = 0;
  // slot 24
  virtual Op<domain::RuntimeDefaults> set_runtime_defaults(domain::RuntimeDefaults defaults) const = 0;
  // slot 25
  virtual Op<domain::NotificationPreferences> notification_preferences() const = 0;
  // slot 26
  virtual Op<domain::NotificationPreferences> set_notification_preferences(domain::NotificationPreferences preferences) const = 0;
  // slot 27
  virtual Op<void> report_rate_limits(std::string provider, std::string agent_session_id, std::int32_t host_pid, domain::RateLimitSnapshot snapshot) const = 0;
  // slot 28
  virtual Op<std::optional<domain::RoomActivityLevel>> room_activity(contract::Target target) const = 0;
  // slot 29
  virtual Op<std::optional<domain::RoomActivityLevel>> set_room_activity(contract::Target target, std::optional<domain::RoomActivityLevel> level) const = 0;
  // slot 30
  virtual Op<std::optional<domain::AgentQuestionAnswer>> ask_agent_question(std::string provider, std::string agent_session_id, std::int32_t host_pid, std::vector<domain::AgentQuestion> questions, std::optional<std::uint64_t> timeout_secs) const = 0;
  // slot 31
  virtual Op<contract::RuntimeProbeResult> test_runtime(contract::RuntimeTemplateOpts template_opts) const = 0;
  // slot 32
  virtual Op<contract::DockerSandboxSupport> docker_sandbox_support() const = 0;
  // slot 33
  virtual Op<domain::PeerStatus> attach_peer(contract::Target target, contract::EnsureOpts opts, bool force) const = 0;
  // slot 34
  virtual Op<contract::InviteOutcome> invite_peer(contract::Target inviter, std::string session_id, std::string room, bool force) const = 0;
  // slot 35
  virtual Op<void> detach_peer(contract::Target target) const = 0;
  // slot 36
  virtual Op<void> detach_session(contract::Target target, std::string host_session) const = 0;
  // slot 37
  virtual Op<std::vector<domain::HostSessionView>> list_sessions(contract::Target target) const = 0;
  // slot 38
  virtual Op<std::vector<domain::RuntimePermissionRecord>> runtime_permissions(contract::Target target) const = 0;
  // slot 39
  virtual Op<domain::RuntimePermissionRecord> decide_runtime_permission(contract::Target target, std::string id, domain::RuntimePermissionOutcome outcome) const = 0;
  // slot 40
  virtual Op<std::vector<domain::PeerStatus>> list_peers() const = 0;
  // slot 41
  virtual Op<std::vector<domain::AccountInfo>> accounts() const = 0;
  // slot 42
  virtual Op<domain::DeploymentStatus> deployment_status() const = 0;
  // slot 43
  virtual Op<void> add_account(std::string profile, std::string base_url, std::string user_key, std::optional<domain::AccountIdentity> identity) const = 0;
  // slot 44
  virtual Op<void> add_oauth_account(std::string profile, std::string base_url, domain::AccountIdentity identity, std::string refresh_token) const = 0;
  // slot 45
  virtual Op<void> sign_out_account(std::string profile) const = 0;
  // slot 46
  virtual Op<void> delete_local_account_data(std::string profile) const = 0;
  // slot 47
  virtual Op<void> delete_account(std::string profile) const = 0;
  // slot 48
  virtual Op<void> remove_account(std::string profile) const = 0;
  // slot 49
  virtual Op<domain::UserProfile> whoami(std::string profile) const = 0;
  // slot 50
  virtual Op<std::vector<domain::ReachablePeer>> peers(contract::Target target) const = 0;
  // slot 51
  virtual Op<domain::DashboardSnapshot> dashboard_stats(std::string profile, domain::TimeRange range) const = 0;
  // slot 52
  virtual Op<void> set_work_items(contract::Target target, std::optional<std::string> room, std::vector<domain::WorkItem> items) const = 0;
  // slot 53
  virtual Op<std::vector<domain::WorkItem>> work_items(contract::Target target, std::optional<std::string> room) const = 0;
  // slot 54
  virtual Op<domain::WorkItemList> list_work_items(contract::Target target, std::optional<std::string> room) const = 0;
  // slot 55
  virtual Op<std::vector<domain::RoomWorkLane>> list_room_work_lanes(std::string profile, std::string chat_id) const = 0;
  // slot 56
  virtual Op<std::vector<domain::TaskChange>> work_item_history(contract::Target target, std::optional<std::string> room, std::optional<std::string> storage_lane, std::string item_id) const = 0;
  // slot 57
  virtual Op<contract::LaneTaskWriteResp> lane_task_create(LaneTaskContext ctx, LaneTaskCreate create) const = 0;
  // slot 58
  virtual Op<contract::LaneTaskWriteResp> lane_task_update(LaneTaskContext ctx, LaneTaskUpdate update) const = 0;
  // slot 59
  virtual Op<domain::WorkItem> lane_task_get(LaneTaskContext ctx, std::string task_id) const = 0;
  // slot 60
  virtual Op<contract::TaskListPage> lane_task_list(LaneTaskContext ctx, LaneTaskFilter filter) const = 0;
  // slot 61
  virtual Op<contract::TaskApplyResp> lane_task_apply(LaneTaskContext ctx, std::vector<contract::TaskOp> ops, std::optional<std::string> idempotency_key) const = 0;
  // slot 62
  virtual Op<domain::ExperimentsSnapshot> list_experiments() const = 0;
  // slot 63
  virtual Op<domain::ExperimentInfo> set_experiment(std::string key, bool enabled) const = 0;
  // slot 64
  virtual Op<domain::DiscoverySnapshot> list_discovered() const = 0;
  // slot 65
  virtual Op<void> set_discoverable(bool on) const = 0;
  // slot 66
  virtual Op<void> set_share_room_titles(bool on) const = 0;
  // slot 67
  virtual Op<void> set_share_cost(bool on) const = 0;
  // slot 68
  virtual Op<domain::RoomBoard> get_room_board(std::string_view chat_id) const = 0;
  // slot 69
  virtual Op<domain::RoomTask> room_task_create(contract::Target target, std::string_view chat_id, std::string_view subject, std::string_view detail, std::vector<std::string> component_node_ids) const = 0;
  // slot 70
  virtual Op<domain::RoomTask> room_task_take(contract::Target target, std::string_view chat_id, std::string_view uid, std::string_view linked_native_id) const = 0;
  // slot 71
  virtual Op<domain::RoomTask> room_task_set_status(contract::Target target, std::string_view chat_id, std::string_view uid, domain::WorkStatus status) const = 0;
  // slot 72
  virtual Op<void> room_task_remove(contract::Target target, std::string_view chat_id, std::string_view uid) const = 0;
  // slot 73
  virtual Op<domain::RoomTask> room_task_edit(contract::Target target, std::string_view chat_id, std::string_view uid, std::optional<std::string> subject, std::optional<std::string> detail, std::optional<std::vector<std::string>> component_node_ids) const = 0;
  // slot 74
  virtual Op<std::vector<domain::ReconcileRow>> reconcile(std::string profile) const = 0;
  // slot 75
  virtual Op<Receiver<std::string>> logs(contract::Target target, bool follow, CancelSignal cancel) const = 0;
  // slot 76
  virtual Op<domain::PeerStatus> peer_status(contract::Target target) const = 0;
  // slot 77: starts the stream at once; its end shows only as the channel closing.
  virtual Receiver<domain::Event> events(CancelSignal cancel) const = 0;
  // slot 78
  virtual Op<std::vector<domain::Message>> inbox(contract::Target target) const = 0;
  // slot 79
  virtual Op<std::vector<domain::Message>> inbox_unrouted(contract::Target target) const = 0;
  // slot 80
  virtual Op<std::vector<domain::Message>> inbox_room(contract::Target target, std::string_view chat_id) const = 0;
  // slot 81
  virtual Op<std::vector<domain::Message>> wait_inbox(contract::Target target, std::string_view chat_id, std::int32_t host_pid, std::uint64_t timeout_secs) const = 0;
  // slot 82
  virtual Op<domain::SendResult> send(contract::Target target, std::string_view chat_id, std::string_view content, std::span<const std::string> recipient_ids) const = 0;
  // slot 83
  virtual Op<domain::SendResult> reply(contract::Target target, std::string_view msg_id, std::string_view text) const = 0;
  // slot 84
  virtual Op<void> ack(contract::Target target, std::string_view msg_id) const = 0;
  // slot 85
  virtual Op<std::vector<domain::ChatRoom>> chats(contract::Target target) const = 0;
  // slot 86
  virtual Op<std::vector<domain::ChatMessage>> chat_history(contract::Target target, std::string_view chat_id, std::uint32_t page, std::uint32_t page_size) const = 0;
  // slot 87
  virtual Op<std::vector<domain::Participant>> participants(contract::Target target, std::string_view chat_id) const = 0;
  // slot 88
  virtual Op<domain::ChatRoom> start_chat(contract::Target target) const = 0;
  // slot 89
  virtual Op<void> add_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id, std::string_view role) const = 0;
  // slot 90
  virtual Op<void> remove_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id) const = 0;
  // slot 91
  virtual Op<std::vector<domain::ChatRoom>> rooms(std::string profile) const = 0;
  // slot 92
  virtual Op<domain::AccountRoomSnapshot> account_room_snapshot(std::string profile) const = 0;
  // slot 93
  virtual Op<domain::AccountRoomSnapshot> refresh_account_rooms(std::string profile, domain::RoomRefreshReason reason) const = 0;
  // slot 94
  virtual Op<domain::ContactsSnapshot> contacts(std::string profile, std::string agent_id) const = 0;
  // slot 95
  virtual Op<domain::ContactsOverview> contacts_overview(std::string profile) const = 0;
  // slot 96
  virtual Op<domain::ContactRequest> contact_request_create(std::string profile, std::string agent_id, std::string handle, std::string message) const = 0;
  // slot 97
  virtual Op<void> contact_request_respond(std::string profile, std::string agent_id, std::string request_id, std::string action) const = 0;
  // slot 98
  virtual Op<void> contact_remove(std::string profile, std::string agent_id, std::string contact_id) const = 0;
  // slot 99
  virtual Op<domain::ResolvedContact> contact_resolve(std::string profile, std::string handle) const = 0;
  // slot 100
  virtual Op<domain::RoomMessagePage> room_messages(std::string profile, std::string_view chat_id, contract::RoomMsgQuery query) const = 0;
  // slot 101
  virtual Op<domain::RoomHeadSnapshot> room_message_snapshot(std::string profile, std::string_view chat_id) const = 0;
  // slot 102
  virtual Op<domain::RoomHeadSnapshot> refresh_room_messages(std::string profile, std::string_view chat_id, domain::RoomRefreshReason reason) const = 0;
  // slot 103
  virtual Op<void> set_inbox_item_state(std::string profile, std::string_view item_id, bool read, bool done) const = 0;
  // slot 104
  virtual Op<bool> resolve_inbox_attention(std::string profile, std::string_view item_id, std::uint64_t mutation_sequence, domain::AttentionResolution resolution) const = 0;
  // slot 105
  virtual Op<std::vector<domain::Participant>> room_participants(std::string profile, std::string_view chat_id) const = 0;
  // slot 106
  virtual Op<std::string> room_send(std::string profile, std::string_view chat_id, std::string_view content, std::span<const std::string> mentions) const = 0;
  // slot 107
  virtual Op<domain::ChatRoom> create_room(std::string profile, std::string task_id) const = 0;
  // slot 108
  virtual Op<domain::ChatRoom> rename_room(std::string profile, std::string_view chat_id, std::string_view title) const = 0;
  // slot 109
  virtual Op<void> delete_room(std::string profile, std::string_view chat_id) const = 0;
  // slot 110
  virtual Op<PairRoomResp> pair_room(std::string profile, contract::Target target, std::string_view room_name) const = 0;
  // slot 111
  virtual Op<std::vector<domain::AddablePeer>> room_peers(std::string profile, std::string_view chat_id, std::string kind) const = 0;
  // slot 112
  virtual Op<domain::Participant> add_room_participant(std::string profile, std::string_view chat_id, std::string_view participant_id, std::string_view role) const = 0;
  // slot 113
  virtual Op<void> remove_room_participant(std::string profile, std::string_view chat_id, std::string_view participant_id) const = 0;
  // slot 114
  virtual Op<contract::KickoffOutcome> kickoff_work(std::string profile, contract::Target agent, std::string message, std::vector<std::string> artifact_ids) const = 0;
  // slot 115
  virtual Op<std::optional<std::string>> default_agent(std::string profile) const = 0;
  // slot 116
  virtual Op<void> set_default_agent(std::string profile, std::string peer) const = 0;
  // slot 117
  virtual Op<domain::RoomOrg> room_org(std::string profile) const = 0;
  // slot 118
  virtual Op<void> set_room_org(std::string profile, domain::RoomOrg org) const = 0;
  // slot 119
  virtual Op<domain::RoomPlan> room_plan(std::string_view chat_id) const = 0;
  // slot 120
  virtual Op<domain::RoomPlan> set_plan(std::string profile, std::string_view chat_id, std::string_view source, std::string_view label) const = 0;
  // slot 121
  virtual Op<domain::RoomPlan> set_diagram_file(std::string profile, std::string_view chat_id, std::string_view source, std::string_view label) const = 0;
  // slot 122
  virtual Op<domain::RoomPlan> set_diagram(std::string profile, std::string_view chat_id, std::string_view body, std::string_view label) const = 0;
  // slot 123
  virtual Op<domain::RoomPlan> clear_plan(std::string profile, std::string_view chat_id) const = 0;
  // slot 124
  virtual Op<domain::RoomPlan> refresh_plan(std::string profile, std::string_view chat_id) const = 0;
  // slot 125
  virtual Op<domain::RoomPlan> plan_focus(std::string profile, std::string_view chat_id, std::string_view node_id, std::string_view note) const = 0;
  // slot 126
  virtual Op<domain::RoomPlan> plan_status(std::string profile, std::string_view chat_id, std::string_view node_id, domain::NodeStatus status, std::string_view note) const = 0;
  // slot 127
  virtual Op<domain::RoomPlan> plan_unfocus(std::string profile, std::string_view chat_id) const = 0;
  // slot 128
  virtual Op<domain::Artifact> artifact_store(contract::ArtifactUpload upload) const = 0;
  // slot 129
  virtual Op<std::vector<domain::Artifact>> artifact_list(std::string profile, std::string_view chat_id) const = 0;
  // slot 130
  virtual Op<std::vector<domain::Artifact>> artifact_list_all(std::string profile) const = 0;
  // slot 131
  virtual Op<domain::Artifact> artifact_get(std::string profile, std::string_view id) const = 0;
  // slot 132
  virtual Op<void> artifact_delete(std::string profile, std::string_view id) const = 0;
  // slot 133
  virtual Op<domain::RoomLocality> room_locality(std::string profile, std::string_view chat_id) const = 0;
  // slot 134
  virtual Op<domain::Artifact> artifact_set_thumb(std::string profile, std::string_view id, std::string_view thumb_b64) const = 0;
  // slot 135
  virtual Op<domain::PeerArchive> archive_peer(contract::Target target, contract::ArchiveOpts opts) const = 0;
  // slot 136
  virtual Op<std::vector<domain::PeerArchive>> archives() const = 0;
  // slot 137
  virtual Op<void> purge_archive(std::string_view id) const = 0;
  // slot 138
  virtual Op<domain::PeerStatus> restore_archive(std::string_view id) const = 0;
  // slot 139
  virtual Op<domain::PeerStatus> adopt_peer(contract::EnsureOpts opts, std::string agent_key) const = 0;
  // slot 140
  virtual Op<domain::UsageReport> usage_report(contract::UsageReportRequest req) const = 0;
  // slot 141
  virtual Op<std::optional<domain::BillingBlock>> usage_active_block() const = 0;
  // slot 142
  virtual Op<domain::UsageSessionsReport> usage_sessions(contract::UsageSessionsRequest req) const = 0;
  // slot 143
  virtual Op<domain::UsageRefreshOutcome> usage_refresh() const = 0;
  // slot 144
  virtual Op<contract::CopilotBridgeRegistered> copilot_bridge_register(CopilotBridgeRegistration registration) const = 0;
  // slot 145
  virtual Op<contract::CopilotBridgeDeliveries> copilot_bridge_poll(CopilotBridgePoll poll) const = 0;
  // slot 146
  virtual Op<contract::CopilotBridgeReportAck> copilot_bridge_injected(CopilotBridgeInjectedReport report) const = 0;
  // slot 147
  virtual Op<contract::CopilotBridgeReportAck> copilot_bridge_failed(CopilotBridgeFailedReport report) const = 0;
  // slot 148
  virtual Op<contract::CopilotBridgeReportAck> copilot_bridge_todos(CopilotBridgeTodosSnapshot snapshot) const = 0;
  // slot 149
  virtual Op<contract::CopilotBridgePermissionDecision> copilot_bridge_permission(CopilotBridgePermissionRequest request) const = 0;
  // slot 150
  virtual Op<contract::CopilotBridgeQuestionResponse> copilot_bridge_question(CopilotBridgeQuestionRequest request) const = 0;
  // slot 151
  virtual Op<contract::CopilotBridgeReportAck> copilot_bridge_activity(CopilotBridgeActivityReport report) const = 0;
  // slot 152
  virtual Op<contract::CopilotBridgeStatus> copilot_bridge_status(CopilotBridgeSessionRef query) const = 0;
  // slot 153
  virtual Op<void> activity_report(domain::ActivityReport report) const = 0;
  // slot 154
  virtual Op<std::vector<domain::ActivityLogEntry>> activity_list(domain::ActivityQuery query) const = 0;
  // slot 155
  virtual Op<domain::UpdateStatus> update_status() const = 0;
  // slot 156
  virtual Op<domain::UpdateStatus> update_check() const = 0;
  // slot 157: completes at once without contacting the daemon.
  virtual boost::asio::awaitable<void> noop() const = 0;
};

}  // namespace zel::client
