#include "zel/client/call.hpp"

#include <array>

#include <fmt/format.h>

#include "zel/client/daemon_client.hpp"

namespace zel::client {

namespace {

// The callable entry of each slot, indexed once; nothing for the streams.
const CallEntry* call_of(OpSlot slot) {
  static const auto by_slot = [] {
    std::array<const CallEntry*, kOperationCount> table{};
    for (const auto& entry : call_entries())
      table[static_cast<std::size_t>(entry.slot)] = &entry;
    return table;
  }();
  return by_slot[static_cast<std::size_t>(slot)];
}

} // namespace

const CallEntry* find_call(std::string_view name) {
  const OpSpec* op = find_operation(name);
  return op == nullptr ? nullptr : call_of(static_cast<OpSlot>(op->slot));
}

boost::asio::awaitable<std::expected<std::string, CallUsageError>>
call_operation(const DaemonClient& client, std::string_view name, std::string_view args_text) {
  const OpSpec* op = find_operation(name);
  if (op == nullptr) co_return std::unexpected(CallUsageError{fmt::format("unknown operation `{}`", name)});
  const CallEntry* entry = call_of(static_cast<OpSlot>(op->slot));
  if (entry == nullptr) {
    co_return std::unexpected(CallUsageError{fmt::format("operation `{}` cannot be called here", name)});
  }
  json::Value args = json::Value::array();
  if (!args_text.empty()) {
    json::Error error;
    if (!json::parse_value(args_text, args, error)) {
      co_return std::unexpected(CallUsageError{fmt::format("ARGS is not JSON: {}", error.text())});
    }
  }
  if (!args.is_array() || args.items().size() != op->args.size()) {
    co_return std::unexpected(
        CallUsageError{fmt::format("`{}` takes a JSON array of {} argument{} ({})", name, op->args.size(),
                                   op->args.size() == 1 ? "" : "s", fmt::join(op->args, ", "))});
  }
  auto pending = entry->run(client, args);
  auto outcome = co_await std::move(pending);
  if (!outcome) co_return "error: " + outcome.error().to_json();
  co_return std::move(*outcome);
}

} // namespace zel::client
