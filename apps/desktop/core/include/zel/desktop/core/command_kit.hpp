// The command kit: reading a command's arguments by key and type, and relaying
// one daemon-control operation's record or failure as the page's reply. Every
// command family uses it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/reply.hpp"
#include "zel/ipc/commands.hpp"

namespace zel::desktop {

// The log target of the command handlers' own lines.
inline constexpr std::string_view kCommandsLogTarget = "zel_desktop::commands";

// Awaits `operation` and answers `reply` with its record or its IpcError.
template <class Operation> boost::asio::awaitable<void> relay(ReplyHandle& reply, Operation operation) {
  reply_ipc(reply, co_await ipc::to_ipc(std::move(operation)));
}

// An argument key fixed at compile time, so that a command's argument list is
// part of its type.
template <std::size_t N> struct ArgKey {
  char text[N]{};
  constexpr ArgKey(const char (&key)[N]) { std::copy_n(key, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// A required argument under the camelCase key `Key`, read as `T`.
template <ArgKey Key, class T> struct Arg {
  using type = T;
  static std::expected<T, std::string> read(const Args& args, std::string_view command) {
    return args.get<T>(command, Key.view());
  }
};

// An optional argument: an absent key and null are both none.
template <ArgKey Key, class T> struct OptArg {
  using type = std::optional<T>;
  static std::expected<type, std::string> read(const Args& args, std::string_view command) {
    return args.get_optional<T>(command, Key.view());
  }
};

// Reads the arguments in their declared order; the first failure rejects
// `reply` as an argument error and ends the reading.
template <class... A>
std::optional<std::tuple<typename A::type...>> read_args(ReplyHandle& reply, std::string_view args_json,
                                                         std::string_view command) {
  const Args args(args_json);
  std::tuple<std::optional<typename A::type>...> slots;
  std::string error;
  const bool read = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ([&] {
      auto value = A::read(args, command);
      if (!value) {
        error = std::move(value.error());
        return false;
      }
      std::get<I>(slots).emplace(std::move(*value));
      return true;
    }() && ...);
  }
  (std::index_sequence_for<A...>{});
  if (!read) {
    reject_argument(reply, error);
    return std::nullopt;
  }
  return std::apply([](auto&... slot) { return std::tuple<typename A::type...>(std::move(*slot)...); },
                    slots);
}

// A pass-through whose values `Check` accepts first: `Check(values...)`
// returns an std::expected<void, ipc::IpcError> whose error (a refusal, as a
// rule) is the page's.
template <auto Operation, auto Check, class... A>
boost::asio::awaitable<void> checked_pass_through(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  // The values stay in this frame while the operation borrows them.
  auto values = read_args<A...>(reply, call.args_json, call.command);
  if (!values) co_return;
  if constexpr (!std::is_null_pointer_v<decltype(Check)>) {
    if (auto accepted = std::apply([](const auto&... value) { return Check(value...); }, *values);
        !accepted) {
      reject_error(reply, accepted.error());
      co_return;
    }
  }
  co_await relay(
      reply,
      std::apply([&](auto&... value) { return std::invoke(Operation, *state->client, std::move(value)...); },
                 *values));
}

// A command whose whole body is the daemon operation `Operation` (a member of
// the client, or a function taking the client first) applied to its
// arguments `A...` as read: text passed unchanged, records whole.
template <auto Operation, class... A> boost::asio::awaitable<void> pass_through(Core& core, Invoke call) {
  return checked_pass_through<Operation, nullptr, A...>(core, std::move(call));
}

} // namespace zel::desktop
