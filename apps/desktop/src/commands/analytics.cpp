// The page's analytics commands. Each waits on files (the control record, the
// identity, their locks), so the body runs on the blocking pool; the page
// learns nothing of what became of the event or report.
#include "zel/analytics/frontend_reader.hpp"
#include "zel/desktop/analytics.hpp"
#include "zel/json/args.hpp"
#include "zel/desktop/core.hpp"
#include "zel/desktop/dispatch.hpp"

namespace zel::desktop {

namespace {

// The argument read by its record's strict reader, failures in the shell's argument-error form.
template <class Reader>
auto read_strict_arg(const Invoke& call, std::string_view command, std::string_view key, Reader reader)
    -> std::expected<typename std::invoke_result_t<Reader, const json::Value&>::value_type, std::string> {
  const Args args(call.args_json);
  auto found = json::detail::find_arg(args.payload(), command, key, false);
  if (!found) return std::unexpected(std::move(found.error()));
  auto read = reader(**found);
  if (!read) return std::unexpected(json::invalid_args(key, command, read.error()));
  return std::move(*read);
}

boost::asio::awaitable<void> track_analytics_event_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.analytics_for(reply, "track_analytics_event");
  if (!state) co_return;
  auto event = read_strict_arg(call, "track_analytics_event", "event", analytics::read_frontend_analytics_event);
  if (!event) {
    reply.reject_text(event.error());
    co_return;
  }
  auto job = [state, event = std::move(*event)] {
    track_analytics_event(*state, event);
    return true;
  };
  (void)co_await core.runtime().run_blocking(std::move(job));
  reply.resolve("null");
}

boost::asio::awaitable<void> report_error_command(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.analytics_for(reply, "report_error");
  if (!state) co_return;
  auto report = read_strict_arg(call, "report_error", "report", analytics::read_frontend_error_report);
  if (!report) {
    reply.reject_text(report.error());
    co_return;
  }
  auto job = [state, report = std::move(*report)] {
    state->queue_error_report(report);
    return true;
  };
  (void)co_await core.runtime().run_blocking(std::move(job));
  reply.resolve("null");
}

constexpr CommandEntry kCommands[] = {
    async_command("track_analytics_event", track_analytics_event_command),
    async_command("report_error", report_error_command),
};

}  // namespace

std::span<const CommandEntry> analytics_commands() { return kCommands; }

}  // namespace zel::desktop
