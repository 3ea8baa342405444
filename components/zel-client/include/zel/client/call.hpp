#pragma once
// Running one daemon-control operation by its snake_case name, its arguments
// given as a JSON array in the table's order and its result written compactly:
// the path of zel-call.

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "zel/client/operations.hpp"
#include "zel/ipc/error.hpp"
#include "zel/json/tree.hpp"

namespace zel::client {

class DaemonClient;

// The result written compactly ("null" for nothing), or the error the page
// would receive: an argument that does not read as its type (Invalid, worded
// as a command's invalid argument) or the operation's ControlError.
using CallOutcome = std::expected<std::string, ipc::IpcError>;

struct CallEntry {
  OpSlot slot;
  // `args` is an array with one element per argument of the operation.
  boost::asio::awaitable<CallOutcome> (*run)(const DaemonClient& client, const json::Value& args);
  // Default-constructed arguments as a JSON array, and a default-constructed
  // result written as the operation writes it (tests and benchmarks).
  std::string (*sample_args)();
  std::string (*sample_result)();
};

// The operations that can be run by name (streams excluded).
std::span<const CallEntry> call_entries();
const CallEntry* find_call(std::string_view name);

// A usage error: unknown operation, a stream, ARGS not a JSON array of the
// operation's length.
struct CallUsageError {
  std::string text;
};

// Runs `name` with `args_text` (a JSON array; empty means no arguments) and
// gives the line to print: the result or "error: " + the IpcError's JSON.
boost::asio::awaitable<std::expected<std::string, CallUsageError>>
call_operation(const DaemonClient& client, std::string_view name, std::string_view args_text);

} // namespace zel::client
