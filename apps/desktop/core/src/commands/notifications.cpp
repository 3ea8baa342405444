// The page's notification settings and what its windows show: the preference
// commands keep the desktop's preference cache in step with the daemon, the
// attention reports resolve the mentions a focused window shows.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zel/contract/target.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/records/command_records.hpp"
#include "zel/domain/attention.hpp"

namespace zel::desktop {

namespace {

// The notification state, or nothing after rejecting `reply`; start-up places
// it before the state is registered, so only a build without it gets here.
NotificationAccess* notifications_for(ReplyHandle& reply, std::string_view command, AppState& state) {
  if (!state.notifications) {
    reject_internal(reply, command, "the notification state is not available");
    return nullptr;
  }
  return state.notifications.get();
}

// The cache as stored, with the environment overrides applied, and which kinds
// the environment decides. Each read of the cache takes its lock on its own.
NotificationPreferencesState build_notification_preferences_state(const NotificationAccess& notifications) {
  NotificationPreferencesState view;
  view.persisted = notifications.preferences();
  view.effective = notifications.effective_preferences();
  view.managed = {.direct_mentions = notifications.direct_mentions_override().has_value(),
                  .human_requests = false,
                  .task_updates = notifications.task_updates_override().has_value()};
  return view;
}

// Stores the daemon's record, then answers with the view; a failure leaves the cache as it was.
void answer_preferences(ReplyHandle& reply, NotificationAccess& notifications,
                        std::expected<domain::NotificationPreferences, ipc::IpcError> stored) {
  if (!stored) return reject_error(reply, stored.error());
  notifications.set_preferences(std::move(*stored));
  resolve_value(reply, build_notification_preferences_state(notifications));
}

boost::asio::awaitable<void> notification_preferences(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "notification_preferences");
  if (!state) co_return;
  NotificationAccess* notifications = notifications_for(reply, call.command, *state);
  if (!notifications) co_return;
  answer_preferences(reply, *notifications, co_await ipc::ipc_notification_preferences(*state->client));
}

// The record goes to the daemon unchanged (no override is written back); the
// cache takes what the daemon answers.
boost::asio::awaitable<void> set_notification_preferences(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "set_notification_preferences");
  if (!state) co_return;
  auto args =
      read_args<Arg<"preferences", domain::NotificationPreferences>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [preferences] = *args;
  NotificationAccess* notifications = notifications_for(reply, call.command, *state);
  if (!notifications) co_return;
  answer_preferences(
      reply, *notifications,
      co_await ipc::to_ipc(state->client->set_notification_preferences(std::move(preferences))));
}

// Local state only: the daemon is not called.
boost::asio::awaitable<void> set_active_chat(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "set_active_chat");
  if (!state) co_return;
  auto args = read_args<OptArg<"chatId", domain::ChatId>>(reply, call.args_json, call.command);
  if (!args) co_return;
  NotificationAccess* notifications = notifications_for(reply, call.command, *state);
  if (!notifications) co_return;
  notifications->set_active_chat(std::move(std::get<0>(*args)));
  resolve_null(reply);
}

// Applies the calling window's report and reports each mention it shows to
// the daemon as seen, one after another. At the first failure that mention
// and those not yet sent go back to the outstanding ones, so the next
// accepted report retries them.
boost::asio::awaitable<void> set_window_attention(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "set_window_attention");
  if (!state) co_return;
  auto args =
      read_args<Arg<"snapshot", domain::WindowAttentionSnapshot>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [snapshot] = *args;
  NotificationAccess* notifications = notifications_for(reply, call.command, *state);
  if (!notifications) co_return;
  // The page may believe it has the focus when the window has lost it.
  WindowHost* windows = core.windows();
  snapshot.focused = snapshot.focused && windows && windows->has_focus(call.window_label);
  std::vector<OutstandingMention> visible =
      notifications->apply_window_attention(call.window_label, snapshot);
  for (std::size_t i = 0; i < visible.size(); ++i) {
    const OutstandingMention& mention = visible[i];
    auto resolved = co_await ipc::ipc_resolve_inbox_attention(*state->client, mention.profile,
                                                              mention.message_id, mention.mutation_sequence,
                                                              domain::AttentionResolution::Seen);
    if (!resolved) {
      notifications->restore_outstanding_mentions(std::vector<OutstandingMention>(
          std::make_move_iterator(visible.begin() + static_cast<std::ptrdiff_t>(i)),
          std::make_move_iterator(visible.end())));
      reject_error(reply, resolved.error());
      co_return;
    }
  }
  resolve_null(reply);
}

constexpr CommandEntry kNotificationCommands[] = {
    async_command("notification_preferences", notification_preferences),
    async_command("set_notification_preferences", set_notification_preferences),
    async_command("set_active_chat", set_active_chat),
    async_command("set_window_attention", set_window_attention),
};

} // namespace

std::span<const CommandEntry> notification_commands() {
  return kNotificationCommands;
}

} // namespace zel::desktop
