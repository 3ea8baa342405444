// Operations of slots 40 to 74: each writes its body record and hands it to
// the shared call of its reply kind (op_support.hpp).

#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/lane_requests.hpp"
#include "zel/client/reply_envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/lane_task.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/account.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/domain/discovery.hpp"
#include "zel/domain/experiment.hpp"
#include "zel/domain/reachable.hpp"
#include "zel/domain/reconcile.hpp"
#include "zel/domain/roomboard.hpp"
#include "zel/domain/stats.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/work_lane.hpp"
#include "zel/domain/workitem.hpp"
#include "op_support.hpp"

namespace zel::client {

Op<std::vector<domain::PeerStatus>> DaemonClient::list_peers() const {
  return detail::take(*this, OpSlot::list_peers, detail::NoBody{}, &ListResp::peers);
}

Op<std::vector<domain::AccountInfo>> DaemonClient::accounts() const {
  return detail::take(*this, OpSlot::accounts, detail::NoBody{}, &AccountsResp::accounts);
}

Op<domain::DeploymentStatus> DaemonClient::deployment_status() const {
  return detail::take(*this, OpSlot::deployment_status, detail::NoBody{}, &DeploymentStatusResp::status);
}

Op<void> DaemonClient::add_account(std::string profile, std::string base_url, std::string user_key, std::optional<domain::AccountIdentity> identity) const {
  return detail::status_only(*this, OpSlot::add_account, AddAccountReq{std::move(profile), std::move(base_url), std::move(user_key), std::move(identity)});
}

Op<void> DaemonClient::add_oauth_account(std::string profile, std::string base_url, domain::AccountIdentity identity, std::string refresh_token) const {
  return detail::status_only(*this, OpSlot::add_oauth_account, AddOauthAccountReq{std::move(profile), std::move(base_url), std::move(identity), std::move(refresh_token)});
}

Op<void> DaemonClient::sign_out_account(std::string profile) const {
  return detail::status_only(*this, OpSlot::sign_out_account, ProfileReq{std::move(profile)});
}

Op<void> DaemonClient::delete_local_account_data(std::string profile) const {
  return detail::status_only(*this, OpSlot::delete_local_account_data, ProfileReq{std::move(profile)});
}

Op<void> DaemonClient::delete_account(std::string profile) const {
  return detail::status_only(*this, OpSlot::delete_account, ProfileReq{std::move(profile)});
}

Op<void> DaemonClient::remove_account(std::string profile) const {
  return detail::status_only(*this, OpSlot::remove_account, ProfileReq{std::move(profile)});
}

Op<domain::UserProfile> DaemonClient::whoami(std::string profile) const {
  return detail::take(*this, OpSlot::whoami, ProfileReq{std::move(profile)}, &WhoamiResp::user);
}

Op<std::vector<domain::ReachablePeer>> DaemonClient::peers(contract::Target target) const {
  return detail::take(*this, OpSlot::peers, TargetReq{std::move(target)}, &PeersResp::peers);
}

Op<domain::DashboardSnapshot> DaemonClient::dashboard_stats(std::string profile, domain::TimeRange range) const {
  return detail::take(*this, OpSlot::dashboard_stats, DashboardReq{std::move(profile), range}, &DashboardResp::snapshot);
}

Op<void> DaemonClient::set_work_items(contract::Target target, std::optional<std::string> room, std::vector<domain::WorkItem> items) const {
  return detail::status_only(*this, OpSlot::set_work_items, SetWorkItemsReq{std::move(target), std::move(room), std::move(items)});
}

Op<std::vector<domain::RoomWorkLane>> DaemonClient::list_room_work_lanes(std::string profile, std::string chat_id) const {
  return detail::take(*this, OpSlot::list_room_work_lanes, ProfileChatReq{std::move(profile), std::move(chat_id)}, &RoomWorkLanesResp::lanes);
}

Op<std::vector<domain::TaskChange>> DaemonClient::work_item_history(contract::Target target, std::optional<std::string> room, std::optional<std::string> storage_lane, std::string item_id) const {
  return detail::take(*this, OpSlot::work_item_history, WorkItemHistoryReq{std::move(target), std::move(room), std::move(storage_lane), std::move(item_id)}, &WorkItemHistoryResp::changes);
}

Op<contract::LaneTaskWriteResp> DaemonClient::lane_task_create(LaneTaskContext ctx, LaneTaskCreate create) const {
  return detail::whole<contract::LaneTaskWriteResp>(*this, OpSlot::lane_task_create, LaneTaskCreateReq{std::move(ctx), std::move(create)});
}

Op<contract::LaneTaskWriteResp> DaemonClient::lane_task_update(LaneTaskContext ctx, LaneTaskUpdate update) const {
  return detail::whole<contract::LaneTaskWriteResp>(*this, OpSlot::lane_task_update, LaneTaskUpdateReq{std::move(ctx), std::move(update)});
}

Op<domain::WorkItem> DaemonClient::lane_task_get(LaneTaskContext ctx, std::string task_id) const {
  return detail::take(*this, OpSlot::lane_task_get, LaneTaskGetReq{std::move(ctx), std::move(task_id)}, &LaneTaskGetResp::task);
}

Op<contract::TaskListPage> DaemonClient::lane_task_list(LaneTaskContext ctx, LaneTaskFilter filter) const {
  return detail::whole<contract::TaskListPage>(*this, OpSlot::lane_task_list, LaneTaskListReq{std::move(ctx), std::move(filter)});
}

Op<contract::TaskApplyResp> DaemonClient::lane_task_apply(LaneTaskContext ctx, std::vector<contract::TaskOp> ops, std::optional<std::string> idempotency_key) const {
  return detail::whole<contract::TaskApplyResp>(*this, OpSlot::lane_task_apply, LaneTaskApplyReq{std::move(ctx), std::move(ops), std::move(idempotency_key)});
}

Op<domain::ExperimentsSnapshot> DaemonClient::list_experiments() const {
  return detail::take(*this, OpSlot::list_experiments, detail::NoBody{}, &ExperimentsResp::snapshot);
}

Op<domain::ExperimentInfo> DaemonClient::set_experiment(std::string key, bool enabled) const {
  return detail::take(*this, OpSlot::set_experiment, SetExperimentReq{std::move(key), enabled}, &ExperimentResp::experiment);
}

Op<domain::DiscoverySnapshot> DaemonClient::list_discovered() const {
  return detail::take(*this, OpSlot::list_discovered, detail::NoBody{}, &DiscoveredResp::snapshot);
}

Op<void> DaemonClient::set_discoverable(bool on) const {
  return detail::status_only(*this, OpSlot::set_discoverable, ToggleReq{on});
}

Op<void> DaemonClient::set_share_room_titles(bool on) const {
  return detail::status_only(*this, OpSlot::set_share_room_titles, ToggleReq{on});
}

Op<void> DaemonClient::set_share_cost(bool on) const {
  return detail::status_only(*this, OpSlot::set_share_cost, ToggleReq{on});
}

Op<domain::RoomBoard> DaemonClient::get_room_board(std::string_view chat_id) const {
  return detail::take(*this, OpSlot::get_room_board, ChatIdReq{std::string(chat_id)}, &RoomBoardResp::board);
}

Op<domain::RoomTask> DaemonClient::room_task_create(contract::Target target, std::string_view chat_id, std::string_view subject, std::string_view detail, std::vector<std::string> component_node_ids) const {
  return detail::take(*this, OpSlot::room_task_create, RoomTaskCreateReq{std::move(target), std::string(chat_id), std::string(subject), std::string(detail), std::move(component_node_ids)}, &RoomTaskResp::task);
}

Op<domain::RoomTask> DaemonClient::room_task_take(contract::Target target, std::string_view chat_id, std::string_view uid, std::string_view linked_native_id) const {
  return detail::take(*this, OpSlot::room_task_take, RoomTaskTakeReq{std::move(target), std::string(chat_id), std::string(uid), std::string(linked_native_id)}, &RoomTaskResp::task);
}

Op<domain::RoomTask> DaemonClient::room_task_set_status(contract::Target target, std::string_view chat_id, std::string_view uid, domain::WorkStatus status) const {
  return detail::take(*this, OpSlot::room_task_set_status, RoomTaskSetStatusReq{std::move(target), std::string(chat_id), std::string(uid), status}, &RoomTaskResp::task);
}

Op<void> DaemonClient::room_task_remove(contract::Target target, std::string_view chat_id, std::string_view uid) const {
  return detail::status_only(*this, OpSlot::room_task_remove, RoomTaskRemoveReq{std::move(target), std::string(chat_id), std::string(uid)});
}

Op<domain::RoomTask> DaemonClient::room_task_edit(contract::Target target, std::string_view chat_id, std::string_view uid, std::optional<std::string> subject, std::optional<std::string> detail, std::optional<std::vector<std::string>> component_node_ids) const {
  return detail::take(*this, OpSlot::room_task_edit, RoomTaskEditReq{std::move(target), std::string(chat_id), std::string(uid), std::move(subject), std::move(detail), std::move(component_node_ids)}, &RoomTaskResp::task);
}

Op<std::vector<domain::ReconcileRow>> DaemonClient::reconcile(std::string profile) const {
  return detail::take(*this, OpSlot::reconcile, ProfileReq{std::move(profile)}, &ReconcileResp::rows);
}

}  // namespace zel::client
