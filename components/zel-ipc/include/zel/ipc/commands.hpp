#pragma once
// Front-end helpers: one daemon-control call each, its failure turned into the
// page's error. They are templates over the control interface so that this
// component does not depend on the client that implements it.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "zel/ipc/error.hpp"

namespace zel::ipc {

// Awaits one control operation and converts its ControlError, nothing else.
template <class T>
boost::asio::awaitable<std::expected<T, IpcError>>
to_ipc(boost::asio::awaitable<std::expected<T, contract::ControlError>> operation) {
  auto outcome = co_await std::move(operation);
  if (!outcome) co_return std::unexpected(IpcError::from_control_error(std::move(outcome).error()));
  if constexpr (std::is_void_v<T>) {
    co_return std::expected<void, IpcError>{};
  } else {
    co_return std::move(*outcome);
  }
}

template <class Control> auto ipc_accounts(const Control& control) {
  return to_ipc(control.accounts());
}

template <class Control> auto ipc_deployment_status(const Control& control) {
  return to_ipc(control.deployment_status());
}

template <class Control> auto ipc_notification_preferences(const Control& control) {
  return to_ipc(control.notification_preferences());
}

// The operation takes the profile as owned text; the item id stays borrowed
// until the operation completes.
template <class Control, class Resolution>
auto ipc_resolve_inbox_attention(const Control& control, std::string_view profile, std::string_view item_id,
                                 std::uint64_t mutation_sequence, Resolution resolution) {
  return to_ipc(
      control.resolve_inbox_attention(std::string(profile), item_id, mutation_sequence, resolution));
}

template <class Control> auto ipc_list_discovered(const Control& control) {
  return to_ipc(control.list_discovered());
}

} // namespace zel::ipc
