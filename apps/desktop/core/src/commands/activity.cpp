// The agents' persisted activity log, newest first, as the daemon filters it.
#include "zel/domain/activity.hpp"
#include "relay.hpp"
#include "zel/desktop/core/core.hpp"

namespace zel::desktop {

namespace {

// The query goes as read: a limit of 0 is the daemon's to default.
boost::asio::awaitable<void> activity_list(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "activity_list");
  if (!state) co_return;
  auto query = Args(call.args_json).get<domain::ActivityQuery>("activity_list", "query");
  if (!query) {
    reply.reject_text(query.error());
    co_return;
  }
  co_await relay(reply, state->client->activity_list(std::move(*query)));
}

constexpr CommandEntry kActivityCommands[] = {
    async_command("activity_list", activity_list),
};

}  // namespace

std::span<const CommandEntry> activity_commands() { return kActivityCommands; }

}  // namespace zel::desktop
