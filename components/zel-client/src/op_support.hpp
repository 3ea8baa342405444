#pragma once
// The shared steps of every operation: its body record is written at the
// first await (the operation is lazy), sent on the operation's path, and its
// reply read by the operation's reply kind.

#include <string>
#include <utility>

#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/json/codec.hpp"

namespace zel::client::detail {

// The three bodies that are not records: the JSON null, the empty object,
// and no body at all (GET).
struct NullBody {};
struct EmptyObjectBody {};
struct NoBody {};

inline std::string body_text(NullBody) { return "null"; }
inline std::string body_text(EmptyObjectBody) { return "{}"; }
inline std::string body_text(NoBody) { return {}; }
template <class Body>
std::string body_text(const Body& body) {
  return json::to_compact_text(body);
}

// The envelope's field.
template <class Envelope, class Body, class T>
Op<T> take(const DaemonClient& client, OpSlot slot, Body body, T Envelope::*field) {
  std::string text = body_text(body);
  auto pending = client.call<Envelope>(operation(slot), std::move(text));
  auto reply = co_await std::move(pending);
  if (!reply) co_return std::unexpected(std::move(reply).error());
  co_return std::move(*reply.*field);
}

// The reply record whole.
template <class Record, class Body>
Op<Record> whole(const DaemonClient& client, OpSlot slot, Body body) {
  std::string text = body_text(body);
  auto pending = client.call<Record>(operation(slot), std::move(text));
  co_return co_await std::move(pending);
}

// A 2xx reply that must read as OkResp; nothing returned.
template <class Body>
Op<void> ignored(const DaemonClient& client, OpSlot slot, Body body) {
  std::string text = body_text(body);
  auto pending = client.call<OkResp>(operation(slot), std::move(text));
  auto reply = co_await std::move(pending);
  if (!reply) co_return std::unexpected(std::move(reply).error());
  co_return std::expected<void, ControlError>{};
}

// Any 2xx is success; the body is not read.
template <class Body>
Op<void> status_only(const DaemonClient& client, OpSlot slot, Body body) {
  std::string text = body_text(body);
  auto pending = client.call_status(operation(slot), std::move(text));
  co_return co_await std::move(pending);
}

}  // namespace zel::client::detail
