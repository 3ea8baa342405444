// Usage and dashboard commands: the daemon computes every report; the
// desktop carries the request as read and the record back.
#include "zel/domain/usage.hpp"
#include "relay.hpp"
#include "zel/contract/usage_request.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/domain/stats.hpp"

namespace zel::desktop {

namespace {

boost::asio::awaitable<void> usage_report(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "usage_report");
  if (!state) co_return;
  auto req = Args(call.args_json).get<contract::UsageReportRequest>("usage_report", "req");
  if (!req) {
    reply.reject_text(req.error());
    co_return;
  }
  co_await relay(reply, state->client->usage_report(std::move(*req)));
}

boost::asio::awaitable<void> usage_sessions(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "usage_sessions");
  if (!state) co_return;
  auto req = Args(call.args_json).get<contract::UsageSessionsRequest>("usage_sessions", "req");
  if (!req) {
    reply.reject_text(req.error());
    co_return;
  }
  co_await relay(reply, state->client->usage_sessions(std::move(*req)));
}

boost::asio::awaitable<void> dashboard_stats(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "dashboard_stats");
  if (!state) co_return;
  Args args(call.args_json);
  auto profile = args.get<std::string>("dashboard_stats", "profile");
  if (!profile) {
    reply.reject_text(profile.error());
    co_return;
  }
  auto range = args.get<domain::TimeRange>("dashboard_stats", "range");
  if (!range) {
    reply.reject_text(range.error());
    co_return;
  }
  co_await relay(reply, state->client->dashboard_stats(std::move(*profile), *range));
}

constexpr CommandEntry kUsageCommands[] = {
    async_command("usage_report", usage_report),
    async_command("usage_sessions", usage_sessions),
    async_command("dashboard_stats", dashboard_stats),
    async_command("usage_active_block", relay_command<&client::Control::usage_active_block>),
};

}  // namespace

std::span<const CommandEntry> usage_commands() { return kUsageCommands; }

}  // namespace zel::desktop
