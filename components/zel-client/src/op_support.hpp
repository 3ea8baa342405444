#pragma once
// The shared steps of every operation: its body record is written at the
// first await (the operation is lazy), or, for an operation under its own
// deadline, once its permit is held; sent on the operation's path, and its
// reply read by the operation's reply kind.

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

// The bodies that are not records built from the arguments: no body at all
// (GET), the JSON null, the empty object, and the one argument sent as it is.
struct NoBody {};
struct NullBody {};
struct EmptyObjectBody {};
struct Bare {};

namespace detail {

inline std::string body_text(NoBody) {
  return {};
}
inline std::string body_text(NullBody) {
  return "null";
}
inline std::string body_text(EmptyObjectBody) {
  return "{}";
}
template <class Body> std::string body_text(const Body& body) {
  return json::to_compact_text(body);
}

// An argument as the body record holds it: borrowed text and lists copied.
template <class A> auto owned(A& value) {
  if constexpr (std::is_same_v<A, std::string_view>) {
    return std::string(value);
  } else if constexpr (std::is_same_v<A, std::span<const std::string>>) {
    return std::vector<std::string>(value.begin(), value.end());
  } else {
    return std::move(value);
  }
}

// The body of an operation of body kind `Body`, built from its arguments.
template <class Body, class... A> auto make_body(A&... args) {
  if constexpr (std::is_same_v<Body, Bare>) {
    static_assert(sizeof...(A) == 1, "a bare body is the operation's one argument");
    return (std::move(args), ...);
  } else {
    return Body{owned(args)...};
  }
}

template <class> struct FieldOf;
template <class Envelope, class T> struct FieldOf<T Envelope::*> {
  using envelope = Envelope;
  using type = T;
};

// The envelope's field.
template <auto Field, class Body>
Op<typename FieldOf<decltype(Field)>::type> take(const DaemonClient& client, OpSlot slot, Body body) {
  using Envelope = typename FieldOf<decltype(Field)>::envelope;
  auto pending = client.call<Envelope>(operation(slot), [&body] { return body_text(body); });
  auto reply = co_await std::move(pending);
  if (!reply) co_return std::unexpected(std::move(reply).error());
  co_return std::move(*reply.*Field);
}

// The reply record whole.
template <class Record, class Body> Op<Record> whole(const DaemonClient& client, OpSlot slot, Body body) {
  auto pending = client.call<Record>(operation(slot), [&body] { return body_text(body); });
  co_return co_await std::move(pending);
}

// A 2xx reply that must read as OkResp; nothing returned.
template <class Body> Op<void> ignored(const DaemonClient& client, OpSlot slot, Body body) {
  auto pending = client.call<OkResp>(operation(slot), [&body] { return body_text(body); });
  auto reply = co_await std::move(pending);
  if (!reply) co_return std::unexpected(std::move(reply).error());
  co_return std::expected<void, ControlError>{};
}

// Any 2xx is success; the body is not read.
template <class Body> Op<void> status_only(const DaemonClient& client, OpSlot slot, Body body) {
  std::string text = body_text(body);
  auto pending = client.call_status(operation(slot), std::move(text));
  co_return co_await std::move(pending);
}

} // namespace detail
} // namespace zel::client
