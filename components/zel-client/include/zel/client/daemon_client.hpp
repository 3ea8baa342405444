#pragma once
// The desktop's client of the local daemon `zeld`: one HTTP/1.1 exchange per
// call over a fresh connection to the daemon's socket, ordinary requests
// bounded by a timeout and by a budget of 16 permits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "zel/client/cancel.hpp"
#include "zel/client/control.hpp"
#include "zel/client/channel.hpp"
#include "zel/client/exchange.hpp"
#include "zel/client/operations.hpp"
#include "zel/client/reply.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/event.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

inline constexpr std::size_t kStreamChannelCapacity = 256;

class DaemonClient final : public Control {
 public:
  static constexpr std::chrono::seconds kDefaultTimeout{10};
  static constexpr std::size_t kRequestBudget = 16;

  // `executor` runs the client's timers and its stream tasks; operations run
  // on whichever executor awaits them.
  DaemonClient(boost::asio::any_io_executor executor, std::filesystem::path socket_path);
  DaemonClient(boost::asio::any_io_executor executor, std::filesystem::path socket_path,
               std::chrono::nanoseconds timeout);
  DaemonClient(DaemonClient&&) noexcept;
  DaemonClient& operator=(DaemonClient&&) noexcept;
  DaemonClient(const DaemonClient&) = delete;
  DaemonClient& operator=(const DaemonClient&) = delete;
  ~DaemonClient();

  // Ordinary request: under the client's timeout and one permit of the budget.
  boost::asio::awaitable<ExchangeResult> request(Method method, std::string_view route, std::string body) const;
  // Work done on a reply while its permit is still held.
  using ReplyStep = std::function<void(const Exchange&)>;
  // The same under a deadline of the caller's (the operations with their own
  // deadline); `under_permit` runs on a complete reply before the permit goes back.
  boost::asio::awaitable<ExchangeResult> request_with_deadline(Method method, std::string_view route,
                                                               std::string body, std::chrono::nanoseconds deadline,
                                                               const ReplyStep* under_permit = nullptr) const;
  // One permit, then the exchange; no deadline.
  boost::asio::awaitable<ExchangeResult> send_with_budget(Method method, std::string_view route,
                                                          std::string body) const;
  // The exchange alone, for a caller that holds a permit.
  boost::asio::awaitable<ExchangeResult> send_permitted(Method method, std::string_view route,
                                                        std::string body) const;
  // Long polls: no deadline, no permit.
  boost::asio::awaitable<ExchangeResult> send_request(Method method, std::string_view route, std::string body) const;

  // GET of the route, its reply decoded as the envelope.
  template <class Envelope>
  boost::asio::awaitable<std::expected<Envelope, ControlError>> get_json(std::string_view route) const {
    auto reply = co_await request(Method::Get, route, {});
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return decode_reply<Envelope>(reply->status, reply->body);
  }

  // The daemon's wire version from GET /v1/ping (0 when it reports none).
  boost::asio::awaitable<std::expected<std::uint32_t, ControlError>> ping() const;
  // Refuses the lane-task operations on a daemon older than wire 3; caches a
  // wire of 3 or more so that later calls send nothing.
  boost::asio::awaitable<std::expected<void, ControlError>> require_task_verbs() const;

  // POST of a request record written as compact JSON; the reply decoded as
  // the envelope.
  template <class Envelope, class Request>
  boost::asio::awaitable<std::expected<Envelope, ControlError>> post_json(std::string_view route,
                                                                          Request record) const {
    std::string body = json::to_compact_text(record);
    auto reply = co_await request(Method::Post, route, std::move(body));
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return decode_reply<Envelope>(reply->status, reply->body);
  }

  // POST of a request record; any 2xx is success and its body is not looked at.
  template <class Request>
  boost::asio::awaitable<std::expected<void, ControlError>> post_status(std::string_view route, Request record) const {
    return post_status_text(route, json::to_compact_text(record));
  }
  boost::asio::awaitable<std::expected<void, ControlError>> post_status_text(std::string_view route,
                                                                             std::string json) const;

  // An operation under a deadline of its own (in place of the client's
  // timeout): one permit of the budget held over the exchange and the
  // decoding of its reply.
  template <class Envelope>
  boost::asio::awaitable<std::expected<Envelope, ControlError>> budgeted(Method method, std::string_view route,
                                                                         std::string body,
                                                                         std::chrono::nanoseconds deadline) const {
    std::optional<std::expected<Envelope, ControlError>> decoded;
    const ReplyStep decode = [&decoded](const Exchange& reply) {
      decoded.emplace(decode_reply<Envelope>(reply.status, reply.body));
    };
    auto reply = co_await request_with_deadline(method, route, std::move(body), deadline, &decode);
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return std::move(*decoded);
  }

  // Asks the daemon to stop: POST "/v1/shutdown" with "null".
  boost::asio::awaitable<std::expected<void, ControlError>> shutdown() const;


  // One operation's request on its send path (operations.hpp): under the
  // client's timeout and a permit (R), as a long poll (L), or after the
  // wire-version gate (W). Path D goes through `call`, which decodes under the permit.
  boost::asio::awaitable<ExchangeResult> transmit(const OpSpec& op, std::string body) const;
  // The operation's exchange, its 2xx reply read as the envelope.
  template <class Envelope>
  boost::asio::awaitable<std::expected<Envelope, ControlError>> call(const OpSpec& op, std::string body) const {
    if (op.path == SendPath::Deadline) {
      auto pending = budgeted<Envelope>(op.method, op.route, std::move(body), op.deadline);
      co_return co_await std::move(pending);
    }
    auto pending = transmit(op, std::move(body));
    auto reply = co_await std::move(pending);
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return decode_reply<Envelope>(reply->status, reply->body);
  }
  // The operation's exchange; any 2xx is success and the body is not read.
  boost::asio::awaitable<std::expected<void, ControlError>> call_status(const OpSpec& op, std::string body) const;

  // The event stream (GET "/v1/events"): returns at once; the stream's end or
  // failure shows only as the channel closing. Each line is read as an Event;
  // a line that does not read is logged and skipped. Lines dropped for their
  // length become one `stream_resync` event (empty peer) per received chunk.
  Receiver<domain::Event> events(CancelSignal cancel) const override;

  // ---- operations, in slot order (operations.hpp) ----
  Op<domain::PeerStatus> ensure_peer(contract::EnsureOpts opts) const override;
  Op<void> stop_peer(contract::Target target, bool keep) const override;
  Op<void> stop_all(bool keep) const override;
  Op<domain::PeerStatus> restart_peer(contract::Target target) const override;
  Op<domain::PeerStatus> restart_session(contract::Target target, std::string host_session) const override;
  Op<std::string> reveal_agent_api_key(contract::Target target) const override;
  Op<domain::PeerStatus> replace_agent_api_key(contract::Target target, std::string api_key) const override;
  Op<contract::RuntimeTemplateSaveResult> save_runtime_template(contract::Target target, contract::RuntimeTemplateOpts template_opts) const override;
  Op<domain::PeerStatus> disable_runtime_template(contract::Target target, std::string host_session) const override;
  Op<domain::PeerStatus> reset_runtime_sandbox(contract::Target target, std::string host_session, bool discard_changes) const override;
  Op<void> compact_runtime_session(contract::Target target, std::string host_session) const override;
  Op<void> interrupt_runtime_turn(contract::Target target, std::string host_session) const override;
  Op<std::vector<domain::RuntimeModel>> runtime_models(contract::Target target, std::string host_session) const override;
  Op<domain::HostThreadSettings> runtime_settings(contract::Target target, std::string host_session) const override;
  Op<domain::PeerStatus> set_runtime_settings(contract::Target target, std::string host_session, domain::HostThreadSettings settings) const override;
  Op<contract::LogConfig> log_config() const override;
  Op<contract::LogConfig> set_log_level(std::string level) const override;
  Op<contract::LogTail> read_log(contract::LogSource source, std::uint32_t max_bytes) const override;
  Op<domain::OperatorBriefingView> operator_instructions(contract::Target target) const override;
  Op<domain::PeerStatus> set_operator_instructions(contract::Target target, std::optional<domain::OperatorBriefing> briefing) const override;
  Op<domain::OperatorBriefingFile> read_operator_briefing_file(std::string path) const override;
  Op<std::vector<domain::RuntimeGaugeSnapshot>> runtime_gauges(contract::Target target) const override;
  Op<std::uint32_t> clear_runtime_permission_rules(contract::Target target) const override;
  Op<domain::RuntimeDefaults> runtime_defaults() const override;
  Op<domain::RuntimeDefaults> set_runtime_defaults(domain::RuntimeDefaults defaults) const override;
  Op<domain::NotificationPreferences> notification_preferences() const override;
  Op<domain::NotificationPreferences> set_notification_preferences(domain::NotificationPreferences preferences) const override;
  Op<void> report_rate_limits(std::string provider, std::string agent_session_id, std::int32_t host_pid, domain::RateLimitSnapshot snapshot) const override;
  Op<std::optional<domain::RoomActivityLevel>> room_activity(contract::Target target) const override;
  Op<std::optional<domain::RoomActivityLevel>> set_room_activity(contract::Target target, std::optional<domain::RoomActivityLevel> level) const override;
  Op<std::optional<domain::AgentQuestionAnswer>> ask_agent_question(std::string provider, std::string agent_session_id, std::int32_t host_pid, std::vector<domain::AgentQuestion> questions, std::optional<std::uint64_t> timeout_secs) const override;
  Op<contract::RuntimeProbeResult> test_runtime(contract::RuntimeTemplateOpts template_opts) const override;
  Op<contract::DockerSandboxSupport> docker_sandbox_support() const override;
  Op<domain::PeerStatus> attach_peer(contract::Target target, contract::EnsureOpts opts, bool force) const override;
  Op<contract::InviteOutcome> invite_peer(contract::Target inviter, std::string session_id, std::string room, bool force) const override;
  Op<void> detach_peer(contract::Target target) const override;
  Op<void> detach_session(contract::Target target, std::string host_session) const override;
  Op<std::vector<domain::HostSessionView>> list_sessions(contract::Target target) const override;
  Op<std::vector<domain::RuntimePermissionRecord>> runtime_permissions(contract::Target target) const override;
  Op<domain::RuntimePermissionRecord> decide_runtime_permission(contract::Target target, std::string id, domain::RuntimePermissionOutcome outcome) const override;
  Op<std::vector<domain::PeerStatus>> list_peers() const override;
  Op<std::vector<domain::AccountInfo>> accounts() const override;
  Op<domain::DeploymentStatus> deployment_status() const override;
  Op<void> add_account(std::string profile, std::string base_url, std::string user_key, std::optional<domain::AccountIdentity> identity) const override;
  Op<void> add_oauth_account(std::string profile, std::string base_url, domain::AccountIdentity identity, std::string refresh_token) const override;
  Op<void> sign_out_account(std::string profile) const override;
  Op<void> delete_local_account_data(std::string profile) const override;
  Op<void> delete_account(std::string profile) const override;
  Op<void> remove_account(std::string profile) const override;
  Op<domain::UserProfile> whoami(std::string profile) const override;
  Op<std::vector<domain::ReachablePeer>> peers(contract::Target target) const override;
  Op<domain::DashboardSnapshot> dashboard_stats(std::string profile, domain::TimeRange range) const override;
  Op<void> set_work_items(contract::Target target, std::optional<std::string> room, std::vector<domain::WorkItem> items) const override;
  Op<std::vector<domain::WorkItem>> work_items(contract::Target target, std::optional<std::string> room) const override;
  Op<domain::WorkItemList> list_work_items(contract::Target target, std::optional<std::string> room) const override;
  Op<std::vector<domain::RoomWorkLane>> list_room_work_lanes(std::string profile, std::string chat_id) const override;
  Op<std::vector<domain::TaskChange>> work_item_history(contract::Target target, std::optional<std::string> room, std::optional<std::string> storage_lane, std::string item_id) const override;
  Op<contract::LaneTaskWriteResp> lane_task_create(LaneTaskContext ctx, LaneTaskCreate create) const override;
  Op<contract::LaneTaskWriteResp> lane_task_update(LaneTaskContext ctx, LaneTaskUpdate update) const override;
  Op<domain::WorkItem> lane_task_get(LaneTaskContext ctx, std::string task_id) const override;
  Op<contract::TaskListPage> lane_task_list(LaneTaskContext ctx, LaneTaskFilter filter) const override;
  Op<contract::TaskApplyResp> lane_task_apply(LaneTaskContext ctx, std::vector<contract::TaskOp> ops, std::optional<std::string> idempotency_key) const override;
  Op<domain::ExperimentsSnapshot> list_experiments() const override;
  Op<domain::ExperimentInfo> set_experiment(std::string key, bool enabled) const override;
  Op<domain::DiscoverySnapshot> list_discovered() const override;
  Op<void> set_discoverable(bool on) const override;
  Op<void> set_share_room_titles(bool on) const override;
  Op<void> set_share_cost(bool on) const override;
  Op<domain::RoomBoard> get_room_board(std::string_view chat_id) const override;
  Op<domain::RoomTask> room_task_create(contract::Target target, std::string_view chat_id, std::string_view subject, std::string_view detail, std::vector<std::string> component_node_ids) const override;
  Op<domain::RoomTask> room_task_take(contract::Target target, std::string_view chat_id, std::string_view uid, std::string_view linked_native_id) const override;
  Op<domain::RoomTask> room_task_set_status(contract::Target target, std::string_view chat_id, std::string_view uid, domain::WorkStatus status) const override;
  Op<void> room_task_remove(contract::Target target, std::string_view chat_id, std::string_view uid) const override;
  Op<domain::RoomTask> room_task_edit(contract::Target target, std::string_view chat_id, std::string_view uid, std::optional<std::string> subject, std::optional<std::string> detail, std::optional<std::vector<std::string>> component_node_ids) const override;
  Op<std::vector<domain::ReconcileRow>> reconcile(std::string profile) const override;
  Op<Receiver<std::string>> logs(contract::Target target, bool follow, CancelSignal cancel) const override;
  Op<domain::PeerStatus> peer_status(contract::Target target) const override;
  Op<std::vector<domain::Message>> inbox(contract::Target target) const override;
  Op<std::vector<domain::Message>> inbox_unrouted(contract::Target target) const override;
  Op<std::vector<domain::Message>> inbox_room(contract::Target target, std::string_view chat_id) const override;
  Op<std::vector<domain::Message>> wait_inbox(contract::Target target, std::string_view chat_id, std::int32_t host_pid, std::uint64_t timeout_secs) const override;
  Op<domain::SendResult> send(contract::Target target, std::string_view chat_id, std::string_view content, std::span<const std::string> recipient_ids) const override;
  Op<domain::SendResult> reply(contract::Target target, std::string_view msg_id, std::string_view text) const override;
  Op<void> ack(contract::Target target, std::string_view msg_id) const override;
  Op<std::vector<domain::ChatRoom>> chats(contract::Target target) const override;
  Op<std::vector<domain::ChatMessage>> chat_history(contract::Target target, std::string_view chat_id, std::uint32_t page, std::uint32_t page_size) const override;
  Op<std::vector<domain::Participant>> participants(contract::Target target, std::string_view chat_id) const override;
  Op<domain::ChatRoom> start_chat(contract::Target target) const override;
  Op<void> add_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id, std::string_view role) const override;
  Op<void> remove_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id) const override;
  Op<std::vector<domain::ChatRoom>> rooms(std::string profile) const override;
  Op<domain::AccountRoomSnapshot> account_room_snapshot(std::string profile) const override;
  Op<domain::AccountRoomSnapshot> refresh_account_rooms(std::string profile, domain::RoomRefreshReason reason) const override;
  Op<domain::ContactsSnapshot> contacts(std::string profile, std::string agent_id) const override;
  Op<domain::ContactsOverview> contacts_overview(std::string profile) const override;
  Op<domain::ContactRequest> contact_request_create(std::string profile, std::string agent_id, std::string handle, std::string message) const override;
  Op<void> contact_request_respond(std::string profile, std::string agent_id, std::string request_id, std::string action) const override;
  Op<void> contact_remove(std::string profile, std::string agent_id, std::string contact_id) const override;
  Op<domain::ResolvedContact> contact_resolve(std::string profile, std::string handle) const override;
  Op<domain::RoomMessagePage> room_messages(std::string profile, std::string_view chat_id, contract::RoomMsgQuery query) const override;
  Op<domain::RoomHeadSnapshot> room_message_snapshot(std::string profile, std::string_view chat_id) const override;
  Op<domain::RoomHeadSnapshot> refresh_room_messages(std::string profile, std::string_view chat_id, domain::RoomRefreshReason reason) const override;
  Op<void> set_inbox_item_state(std::string profile, std::string_view item_id, bool read, bool done) const override;
  Op<bool> resolve_inbox_attention(std::string profile, std::string_view item_id, std::uint64_t mutation_sequence, domain::AttentionResolution resolution) const override;
  Op<std::vector<domain::Participant>> room_participants(std::string profile, std::string_view chat_id) const override;
  Op<std::string> room_send(std::string profile, std::string_view chat_id, std::string_view content, std::span<const std::string> mentions) const override;
  Op<domain::ChatRoom> create_room(std::string profile, std::string task_id) const override;
  Op<domain::ChatRoom> rename_room(std::string profile, std::string_view chat_id, std::string_view title) const override;
  Op<void> delete_room(std::string profile, std::string_view chat_id) const override;
  Op<PairRoomResp> pair_room(std::string profile, contract::Target target, std::string_view room_name) const override;
  Op<std::vector<domain::AddablePeer>> room_peers(std::string profile, std::string_view chat_id, std::string kind) const override;
  Op<domain::Participant> add_room_participant(std::string profile, std::string_view chat_id, std::string_view participant_id, std::string_view role) const override;
  Op<void> remove_room_participant(std::string profile, std::string_view chat_id, std::string_view participant_id) const override;
  Op<contract::KickoffOutcome> kickoff_work(std::string profile, contract::Target agent, std::string message, std::vector<std::string> artifact_ids) const override;
  Op<std::optional<std::string>> default_agent(std::string profile) const override;
  Op<void> set_default_agent(std::string profile, std::string peer) const override;
  Op<domain::RoomOrg> room_org(std::string profile) const override;
  Op<void> set_room_org(std::string profile, domain::RoomOrg org) const override;
  Op<domain::RoomPlan> room_plan(std::string_view chat_id) const override;
  Op<domain::RoomPlan> set_plan(std::string profile, std::string_view chat_id, std::string_view source, std::string_view label) const override;
  Op<domain::RoomPlan> set_diagram_file(std::string profile, std::string_view chat_id, std::string_view source, std::string_view label) const override;
  Op<domain::RoomPlan> set_diagram(std::string profile, std::string_view chat_id, std::string_view body, std::string_view label) const override;
  Op<domain::RoomPlan> clear_plan(std::string profile, std::string_view chat_id) const override;
  Op<domain::RoomPlan> refresh_plan(std::string profile, std::string_view chat_id) const override;
  Op<domain::RoomPlan> plan_focus(std::string profile, std::string_view chat_id, std::string_view node_id, std::string_view note) const override;
  Op<domain::RoomPlan> plan_status(std::string profile, std::string_view chat_id, std::string_view node_id, domain::NodeStatus status, std::string_view note) const override;
  Op<domain::RoomPlan> plan_unfocus(std::string profile, std::string_view chat_id) const override;
  Op<domain::Artifact> artifact_store(contract::ArtifactUpload upload) const override;
  Op<std::vector<domain::Artifact>> artifact_list(std::string profile, std::string_view chat_id) const override;
  Op<std::vector<domain::Artifact>> artifact_list_all(std::string profile) const override;
  Op<domain::Artifact> artifact_get(std::string profile, std::string_view id) const override;
  Op<void> artifact_delete(std::string profile, std::string_view id) const override;
  Op<domain::RoomLocality> room_locality(std::string profile, std::string_view chat_id) const override;
  Op<domain::Artifact> artifact_set_thumb(std::string profile, std::string_view id, std::string_view thumb_b64) const override;
  Op<domain::PeerArchive> archive_peer(contract::Target target, contract::ArchiveOpts opts) const override;
  Op<std::vector<domain::PeerArchive>> archives() const override;
  Op<void> purge_archive(std::string_view id) const override;
  Op<domain::PeerStatus> restore_archive(std::string_view id) const override;
  Op<domain::PeerStatus> adopt_peer(contract::EnsureOpts opts, std::string agent_key) const override;
  Op<domain::UsageReport> usage_report(contract::UsageReportRequest req) const override;
  Op<std::optional<domain::BillingBlock>> usage_active_block() const override;
  Op<domain::UsageSessionsReport> usage_sessions(contract::UsageSessionsRequest req) const override;
  Op<domain::UsageRefreshOutcome> usage_refresh() const override;
  Op<contract::CopilotBridgeRegistered> copilot_bridge_register(CopilotBridgeRegistration registration) const override;
  Op<contract::CopilotBridgeDeliveries> copilot_bridge_poll(CopilotBridgePoll poll) const override;
  Op<contract::CopilotBridgeReportAck> copilot_bridge_injected(CopilotBridgeInjectedReport report) const override;
  Op<contract::CopilotBridgeReportAck> copilot_bridge_failed(CopilotBridgeFailedReport report) const override;
  Op<contract::CopilotBridgeReportAck> copilot_bridge_todos(CopilotBridgeTodosSnapshot snapshot) const override;
  Op<contract::CopilotBridgePermissionDecision> copilot_bridge_permission(CopilotBridgePermissionRequest request) const override;
  Op<contract::CopilotBridgeQuestionResponse> copilot_bridge_question(CopilotBridgeQuestionRequest request) const override;
  Op<contract::CopilotBridgeReportAck> copilot_bridge_activity(CopilotBridgeActivityReport report) const override;
  Op<contract::CopilotBridgeStatus> copilot_bridge_status(CopilotBridgeSessionRef query) const override;
  Op<void> activity_report(domain::ActivityReport report) const override;
  Op<std::vector<domain::ActivityLogEntry>> activity_list(domain::ActivityQuery query) const override;
  Op<domain::UpdateStatus> update_status() const override;
  Op<domain::UpdateStatus> update_check() const override;
  boost::asio::awaitable<void> noop() const override;
  // ---- end of operations ----

  std::chrono::nanoseconds request_timeout() const;
  std::size_t free_permits() const;

  struct State;

 private:
  boost::asio::awaitable<ExchangeResult> gated_request(const OpSpec& op, std::string body) const;

  std::shared_ptr<State> state_;
};

}  // namespace zel::client
