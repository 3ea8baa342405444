// Commands about the application itself: its version and window colours.
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/window_background.hpp"
#include "zel/version.hpp"

namespace zel::desktop {

namespace {

void app_version(Core&, Invoke& call) {
  ReplyHandle reply(std::move(call.reply));
  resolve_value(reply, std::string(build_version()));
}

void set_window_background(Core& core, Invoke& call) {
  ReplyHandle reply(std::move(call.reply));
  if (!core.windows() || call.window_label.empty())
    return reject_argument(reply, "current webview is not a window's webview");
  auto args = read_args<Arg<"dark", bool>>(reply, call.args_json, call.command);
  if (!args) return;
  reply_ipc(reply, apply_window_background(*core.windows(), call.window_label, std::get<0>(*args)));
}

constexpr CommandEntry kAppCommands[] = {
    sync_command("app_version", app_version),
    sync_command("set_window_background", set_window_background),
};

} // namespace

std::span<const CommandEntry> app_commands() {
  return kAppCommands;
}

} // namespace zel::desktop
