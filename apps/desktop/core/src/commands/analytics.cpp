// The page's analytics commands. Each waits on files (the control record, the
// identity, their locks, the local store), so the body runs on the blocking
// pool; the page learns nothing of what became of an event or report.
#include "zel/analytics/frontend_reader.hpp"
#include <type_traits>

#include "zel/desktop/core/analytics.hpp"
#include "zel/desktop/core/analytics_store.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/core/reply.hpp"
#include "zel/json/args.hpp"

namespace zel::desktop {

namespace {

// A required argument read by its record's strict reader `Reader`, failures
// in the shell's argument-error form.
template <ArgKey Key, auto Reader> struct StrictArg {
  using type = typename std::invoke_result_t<decltype(Reader), const json::Value&>::value_type;
  static std::expected<type, std::string> read(const Args& args, std::string_view command) {
    auto found = json::detail::find_arg(args.payload(), command, Key.view(), false);
    if (!found) return std::unexpected(std::move(found.error()));
    auto read = Reader(**found);
    if (!read) return std::unexpected(json::invalid_args(Key.view(), command, read.error()));
    return std::move(*read);
  }
};

boost::asio::awaitable<void> track_analytics_event_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.analytics_for(reply, "track_analytics_event");
  if (!state) co_return;
  auto args = read_args<StrictArg<"event", analytics::read_frontend_analytics_event>>(reply, call.args_json,
                                                                                      call.command);
  if (!args) co_return;
  auto job = [state, event = std::move(std::get<0>(*args))] {
    track_analytics_event(*state, event);
    return true;
  };
  (void)co_await core.runtime().run_blocking(std::move(job));
  reply.resolve("null");
}

boost::asio::awaitable<void> report_error_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.analytics_for(reply, "report_error");
  if (!state) co_return;
  auto args = read_args<StrictArg<"report", analytics::read_frontend_error_report>>(reply, call.args_json,
                                                                                    call.command);
  if (!args) co_return;
  auto job = [state, report = std::move(std::get<0>(*args))] {
    state->queue_error_report(report);
    return true;
  };
  (void)co_await core.runtime().run_blocking(std::move(job));
  reply.resolve("null");
}

// Runs a settings body on the blocking pool (it waits on lock files and reads
// the whole store) and answers with its value, null for none, or its refusal text.
template <class Job> boost::asio::awaitable<void> answer_blocking(Core& core, ReplyHandle& reply, Job job) {
  using Value = typename std::invoke_result_t<Job&>::value_type;
  auto joined = co_await core.runtime().run_blocking(std::move(job));
  if (!joined) {
    reply.reject_text("analytics task failed: " + joined.error());
  } else if (!*joined) {
    reply.reject_text(joined->error());
  } else {
    if constexpr (std::is_void_v<Value>)
      resolve_null(reply);
    else
      resolve_value(reply, **joined);
  }
}

boost::asio::awaitable<void> analytics_status_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.analytics_for(reply, "analytics_status");
  if (!state) co_return;
  auto job = [settings = state->settings()] { return analytics_status_view(settings); };
  co_await answer_blocking(core, reply, std::move(job));
}

boost::asio::awaitable<void> set_analytics_enabled_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.analytics_for(reply, "set_analytics_enabled");
  if (!state) co_return;
  auto args = read_args<Arg<"enabled", bool>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto job = [settings = state->settings(), wanted = std::get<0>(*args)] {
    return set_analytics_enabled(settings, wanted);
  };
  co_await answer_blocking(core, reply, std::move(job));
}

boost::asio::awaitable<void> export_local_analytics_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.analytics_for(reply, "export_local_analytics");
  if (!state) co_return;
  auto args = read_args<Arg<"output", std::string>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto job = [&core, settings = state->settings(), path = std::move(std::get<0>(*args))] {
    return export_local_analytics(settings, core.picked_files(), path);
  };
  co_await answer_blocking(core, reply, std::move(job));
}

boost::asio::awaitable<void> repair_local_analytics_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.analytics_for(reply, "repair_local_analytics");
  if (!state) co_return;
  auto job = [settings = state->settings()] { return repair_local_analytics(settings); };
  co_await answer_blocking(core, reply, std::move(job));
}

constexpr CommandEntry kAnalyticsCommands[] = {
    async_command("track_analytics_event", track_analytics_event_command),
    async_command("report_error", report_error_command),
    async_command("analytics_status", analytics_status_command),
    async_command("set_analytics_enabled", set_analytics_enabled_command),
    async_command("export_local_analytics", export_local_analytics_command),
    async_command("repair_local_analytics", repair_local_analytics_command),
};

} // namespace

std::span<const CommandEntry> analytics_commands() {
  return kAnalyticsCommands;
}

} // namespace zel::desktop
