// Accounts: sign-out and local data deletion, logged by account name (no log
// line carries a key), and cancelling a waiting sign-in. The other account
// commands are relayed (commands.def of the catalogue).
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/profile.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using ProfileArg = Arg<"profile", std::string>;

// Sign-out and local data deletion act on the account name the profile
// stands for, and say so in the log first.
template <auto Operation, LogLevel Level, ArgKey Message>
boost::asio::awaitable<void> account_change(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto profile = read_args<ProfileArg>(reply, call.args_json, call.command);
  if (!profile) co_return;
  std::string account = profile_or_default(std::get<0>(*profile));
  log(Level, kCommandsLogTarget, Message.view(), {{"profile", account}});
  co_await relay(reply, ((*state->client).*Operation)(std::move(account)));
}

// Cancels the waiting sign-in when its attempt id is exactly `attempt`;
// otherwise nothing changes. The signal fires after the slot is released.
boost::asio::awaitable<void> cancel_sign_in(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto attempt = read_args<Arg<"attempt", std::string>>(reply, call.args_json, call.command);
  if (!attempt) co_return;
  auto taken = state->sign_in_attempt.with([&](std::optional<ActiveSignIn>& active) {
    std::optional<ActiveSignIn> out;
    if (active && active->attempt == std::get<0>(*attempt)) out = std::exchange(active, std::nullopt);
    return out;
  });
  if (taken) taken->cancel.trigger();
  resolve_null(reply);
}

constexpr CommandEntry kAccountCommands[] = {
    async_command(
        "sign_out_account",
        account_change<&Control::sign_out_account, LogLevel::Info, "desktop account sign-out requested">),
    async_command("delete_local_account_data",
                  account_change<&Control::delete_local_account_data, LogLevel::Warn,
                                 "desktop local account data deletion requested">),
    async_command("cancel_sign_in", cancel_sign_in),
};

} // namespace

std::span<const CommandEntry> account_commands() {
  return kAccountCommands;
}

} // namespace zel::desktop
