// The settings' Logs tab: the local logs folder and the live follow of a
// peer's log (its level and tails are relayed commands).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "zel/contract/log.hpp"
#include "zel/contract/target.hpp"
#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/platform/opener.hpp"

namespace zel::desktop {

namespace {

// Forwards a follow's lines to the page until its channel closes; the lines
// still queued after a cancellation are delivered too.
boost::asio::awaitable<void> forward_log_lines(Core& core, client::Receiver<std::string> lines) {
  while (auto line = co_await lines.receive())
    core.events().emit(LogLine{std::move(*line)});
}

// Ends the current follow, if any, and makes `next` the current one.
void replace_follow(AppState& state, std::optional<client::CancelSignal> next) {
  auto previous = state.log_follow.with(
      [&](std::optional<client::CancelSignal>& slot) { return std::exchange(slot, std::move(next)); });
  if (previous) previous->trigger();
}

// One follow at a time: the previous one ends before the daemon is asked for
// the new stream, even when that fails.
boost::asio::awaitable<void> start_logs(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "start_logs");
  if (!state) co_return;
  auto args = read_args<Arg<"target", contract::Target>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [target] = *args;
  client::CancelSignal follow;
  replace_follow(*state, follow);
  auto lines = co_await ipc::to_ipc(state->client->logs(std::move(target), true, follow));
  if (!lines) co_return reject_error(reply, lines.error());
  core.runtime().spawn(forward_log_lines(core, std::move(*lines)));
  reply.resolve("null");
}

boost::asio::awaitable<void> stop_logs(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "stop_logs");
  if (!state) co_return;
  replace_follow(*state, std::nullopt);
  reply.resolve("null");
}

// Creates the configuration directory's `logs` folder when missing and shows
// it in the file manager; the daemon is not involved.
boost::asio::awaitable<void> reveal_logs_dir(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  const std::string logs = (resolve_config_dir() / "logs").string();
  // Both jobs are named locals: a closure built inside the awaited expression
  // is destroyed twice by g++ 12.
  auto create = [logs]() -> std::expected<void, std::string> {
    std::error_code ec;
    std::filesystem::create_directories(logs, ec);
    if (ec) return std::unexpected(ec.message());
    return {};
  };
  auto open = [logs] { return platform::open_with_desktop(logs); };
  std::optional<std::string> failure;
  auto created = co_await core.runtime().run_blocking(std::move(create));
  if (!created)
    failure = "background task failed";
  else if (!*created)
    failure = created->error();
  if (!failure) {
    auto opened = co_await core.runtime().run_blocking(std::move(open));
    if (!opened)
      failure = "background task failed";
    else if (!*opened)
      failure = opened->error();
  }
  if (failure)
    reject_internal(reply, call.command, std::move(*failure));
  else
    reply.resolve("null");
}

constexpr CommandEntry kLogCommands[] = {
    async_command("reveal_logs_dir", reveal_logs_dir),
    async_command("start_logs", start_logs),
    async_command("stop_logs", stop_logs),
};

} // namespace

std::span<const CommandEntry> log_commands() {
  return kLogCommands;
}

} // namespace zel::desktop
