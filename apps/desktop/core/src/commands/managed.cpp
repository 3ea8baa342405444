// Commands that obey administrator policy: the three local-network sharing
// toggles and the update check refuse what policy forbids before the daemon is
// asked. (The managed-settings view is the updater's, which keeps the ring.)
#include <string_view>

#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/managed_view.hpp"
#include "zel/domain/discovery.hpp"
#include "zel/domain/update.hpp"

namespace zel::desktop {

namespace {

ipc::IpcError disabled_by_policy(std::string_view key) {
  return ipc::IpcError::make(ipc::IpcErrorKind::Conflict,
                             std::string(key) + " is disabled by administrator policy");
}

// A toggle reaches the daemon unless policy locks its key to the other value.
template <auto Operation, ArgKey Command, ArgKey Key>
boost::asio::awaitable<void> policy_toggle(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, Command.view());
  if (!state) co_return;
  auto args = read_args<Arg<"on", bool>>(reply, call.args_json, Command.view());
  if (!args) co_return;
  const bool on = std::get<0>(*args);
  auto policy = managed_policy_boolean(resolve_config_dir(), Key.view());
  if (policy.value && *policy.value != on && policy.locked)
    co_return reject_error(reply, disabled_by_policy(Key.view()));
  co_await relay(reply, ((*state->client).*Operation)(on));
}

boost::asio::awaitable<void> update_check(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "update_check");
  if (!state) co_return;
  if (managed_policy_boolean(resolve_config_dir(), "updates.enabled").value == false)
    co_return reject_error(reply, disabled_by_policy("updates.enabled"));
  co_await relay(reply, state->client->update_check());
}

constexpr CommandEntry kManagedCommands[] = {
    async_command(
        "set_discoverable",
        policy_toggle<&client::Control::set_discoverable, "set_discoverable", "discovery.lan.enabled">),
    async_command("set_share_room_titles",
                  policy_toggle<&client::Control::set_share_room_titles, "set_share_room_titles",
                                "discovery.lan.room_titles.enabled">),
    async_command(
        "set_share_cost",
        policy_toggle<&client::Control::set_share_cost, "set_share_cost", "discovery.lan.cost.enabled">),
    async_command("update_check", update_check),
};

} // namespace

std::span<const CommandEntry> managed_commands() {
  return kManagedCommands;
}

} // namespace zel::desktop
