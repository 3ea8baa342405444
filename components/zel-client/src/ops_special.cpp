// The operations that add a step to the shared pattern: the two that report a
// daemon too old for their route, and the one that sends nothing.

#include <string_view>

#include "op_support.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/domain/update.hpp"

namespace zel::client {

namespace {

// A daemon that predates a route answers it with a plain 404 (NotFound; a 404
// naming a running worker stays NotRunning).
template <class T>
std::expected<T, ControlError> too_old_when_not_found(std::expected<T, ControlError> result, std::string_view text) {
  if (!result && result.error().kind() == contract::ControlErrorKind::NotFound) {
    return std::unexpected(ControlError::upstream(std::string(text)));
  }
  return result;
}

}  // namespace

Op<domain::UpdateStatus> DaemonClient::update_check() const {
  auto pending = detail::take(*this, OpSlot::update_check, detail::NullBody{}, &UpdateResp::update);
  auto result = co_await std::move(pending);
  co_return too_old_when_not_found(std::move(result),
                                   "this zel daemon is too old for on-demand update checks \xE2\x80\x94 restart it "
                                   "(`zel daemon install`, or relaunch the zel app) to pick up the new version");
}

boost::asio::awaitable<void> DaemonClient::noop() const { co_return; }

}  // namespace zel::client
