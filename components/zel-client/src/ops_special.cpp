// The operations that add a step to the shared pattern: the two that report a
// daemon too old for their route, the work-item list in its two forms, and
// the one that sends nothing.

#include <string_view>

#include "op_support.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/reply_envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/domain/plan.hpp"
#include "zel/domain/update.hpp"
#include "zel/domain/work_lane.hpp"

namespace zel::client {

namespace {

// A daemon that predates a route answers it with a plain 404 (NotFound; a 404
// naming a running worker stays NotRunning).
template <class T> Op<T> too_old_when_not_found(Op<T> operation, std::string_view text) {
  auto result = co_await std::move(operation);
  if (!result && result.error().kind() == contract::ControlErrorKind::NotFound) {
    co_return std::unexpected(ControlError::upstream(std::string(text)));
  }
  co_return result;
}

} // namespace

Op<domain::UpdateStatus> DaemonClient::update_check() const {
  return too_old_when_not_found(detail::take<&UpdateResp::update>(*this, OpSlot::update_check, NullBody{}),
                                "this zel daemon is too old for on-demand update checks \xE2\x80\x94 restart "
                                "it (`zel daemon install`, or "
                                "relaunch the zel app) to pick up the new version");
}

Op<domain::RoomPlan> DaemonClient::set_diagram_file(std::string profile, std::string_view chat_id,
                                                    std::string_view source, std::string_view label) const {
  return too_old_when_not_found(
      detail::take<&RoomPlanResp::plan>(
          *this, OpSlot::set_diagram_file,
          PlanSourceReq{std::move(profile), std::string(chat_id), std::string(source), std::string(label)}),
      "this zel daemon is too old to attach a diagram file safely \xE2\x80\x94 restart it (`zel daemon "
      "install`, "
      "or relaunch the zel app) to pick up the new version");
}

Op<domain::WorkItemList> DaemonClient::list_work_items(contract::Target target,
                                                       std::optional<std::string> room) const {
  ListWorkItemsReq body{std::move(target), std::move(room)};
  auto pending = detail::whole<WorkItemsResp>(*this, OpSlot::list_work_items, std::move(body));
  auto reply = co_await std::move(pending);
  if (!reply) co_return std::unexpected(std::move(reply).error());
  co_return domain::WorkItemList{std::move(reply->items), std::move(reply->source)};
}

Op<std::vector<domain::WorkItem>> DaemonClient::work_items(contract::Target target,
                                                           std::optional<std::string> room) const {
  auto pending = list_work_items(std::move(target), std::move(room));
  auto list = co_await std::move(pending);
  if (!list) co_return std::unexpected(std::move(list).error());
  co_return std::move(list->items);
}

boost::asio::awaitable<void> DaemonClient::noop() const {
  co_return;
}

} // namespace zel::client
