#pragma once
// How the call table runs one operation: its arguments are read from the
// array's elements by their types' value readers (borrowed texts and lists
// held as owned values for the length of the call), the operation awaited,
// its result written compactly.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "zel/client/call.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/json/args.hpp"
#include "zel/json/codec.hpp"

namespace zel::client::detail {

template <class A> struct Held { using type = std::remove_cvref_t<A>; };
template <> struct Held<std::string_view> { using type = std::string; };
template <> struct Held<std::span<const std::string>> { using type = std::vector<std::string>; };

template <class A> A pass(typename Held<A>::type& held) {
  if constexpr (std::is_same_v<A, std::string_view> || std::is_same_v<A, std::span<const std::string>>) {
    return A(held);
  } else {
    return std::move(held);
  }
}

template <class R> std::string result_text(const R& value) {
  return json::to_compact_text(value);
}

template <auto F> struct Invoker;

template <class R, class... A, Op<R> (DaemonClient::*F)(A...) const> struct Invoker<F> {
  using Args = std::tuple<typename Held<A>::type...>;

  template <std::size_t... I>
  static bool read(const OpSpec& op, const json::Value& args, Args& out, std::string& failure,
                   std::index_sequence<I...>) {
    return (read_one<I>(op, args, out, failure) && ...);
  }
  template <std::size_t I>
  static bool read_one(const OpSpec& op, const json::Value& args, Args& out, std::string& failure) {
    using H = std::tuple_element_t<I, Args>;
    auto r = json::from_value<H>(args.items()[I]);
    if (!r) {
      failure = json::invalid_args(op.args[I], op.name, r.error().text());
      return false;
    }
    std::get<I>(out) = std::move(*r);
    return true;
  }

  static boost::asio::awaitable<CallOutcome> run(const DaemonClient& client, const json::Value& args,
                                                 OpSlot slot) {
    const OpSpec& op = operation(slot);
    Args held;
    std::string failure;
    if (!read(op, args, held, failure, std::index_sequence_for<A...>{})) {
      co_return std::unexpected(ipc::IpcError::make(ipc::IpcErrorKind::Invalid, std::move(failure)));
    }
    auto pending = std::apply([&](auto&... h) { return (client.*F)(pass<A>(h)...); }, held);
    auto result = co_await std::move(pending);
    if (!result) co_return std::unexpected(ipc::IpcError::from_control_error(std::move(result).error()));
    if constexpr (std::is_void_v<R>) {
      co_return std::string("null");
    } else {
      co_return result_text(*result);
    }
  }

  static std::string sample() {
    std::string out = "[";
    Args held{};
    std::apply(
        [&](const auto&... h) {
          bool first = true;
          ((out += first ? "" : ",", out += json::to_compact_text(h), first = false), ...);
        },
        held);
    return out + "]";
  }

  static std::string sample_result() {
    if constexpr (std::is_void_v<R>) {
      return "null";
    } else {
      return result_text(R{});
    }
  }
};

// The one operation without a ControlError.
template <boost::asio::awaitable<void> (DaemonClient::*F)() const> struct Invoker<F> {
  static boost::asio::awaitable<CallOutcome> run(const DaemonClient& client, const json::Value&, OpSlot) {
    co_await (client.*F)();
    co_return std::string("null");
  }
  static std::string sample() { return "[]"; }
  static std::string sample_result() { return "null"; }
};

template <auto F, OpSlot Slot>
boost::asio::awaitable<CallOutcome> run_entry(const DaemonClient& client, const json::Value& args) {
  return Invoker<F>::run(client, args, Slot);
}

} // namespace zel::client::detail
