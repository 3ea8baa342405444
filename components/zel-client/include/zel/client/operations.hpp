#pragma once
// The operations of the daemon-control interface in slot order, as declared
// in operations.def: the route, method and send path of each, the names of its
// arguments (in the order of the request body and of zel-call's ARGS) and the
// envelope of its reply.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zel/client/exchange.hpp"

namespace zel::client {

// How a request travels: under the client timeout and a budget permit (R),
// as a long poll without either (L), under a deadline of its own with a permit
// (D), after the wire-version gate (W); streams and operations that send
// nothing of their own.
enum class SendPath : std::uint8_t { Request, LongPoll, Deadline, WireGated, Stream, Local };

// What a 2xx reply is read as.
enum class ReplyKind : std::uint8_t {
  Field,   // an envelope; the operation returns its field `reply_key`
  Whole,   // a record read whole (an envelope of two fields or a bare contract record)
  Ok,      // any JSON object or the empty array; nothing returned
  Status,  // the status alone; the body is not read
  Nothing, // streams and operations that read nothing of their own
};

struct OpSpec {
  std::uint8_t slot;
  std::string_view name;
  Method method;
  std::string_view route;
  SendPath path;
  std::chrono::seconds deadline; // path D only
  std::span<const std::string_view> args;
  ReplyKind reply;
  std::string_view envelope; // name of the reply record, empty when none
  std::string_view reply_key;
};

// Each operation's slot (operations.def).
enum class OpSlot : std::uint8_t {
#define ZEL_OPERATION(name, ...) name,
#include "zel/client/operations.def"
};

inline constexpr std::size_t kOperationCount = 0
#define ZEL_OPERATION(...) +1
#include "zel/client/operations.def"
    ;

std::span<const OpSpec> operation_table();
const OpSpec& operation(OpSlot slot);
// By snake_case name; nothing for an unknown name.
const OpSpec* find_operation(std::string_view name);

} // namespace zel::client
