// External links from the page: only web and mail links reach the desktop's
// opener, so a link in rendered markdown cannot open a local file or start a
// program through another scheme handler.
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/platform/opener.hpp"
#include "zel/url.hpp"

namespace zel::desktop {

namespace {

// The whole text parses as an absolute URL whose scheme is http, https or mailto.
bool is_web_url(std::string_view text) {
  auto url = url::Url::parse(text);
  if (!url) return false;
  const std::string& scheme = url->scheme();
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// The opener gets the text as the page sent it, on the blocking pool.
boost::asio::awaitable<void> open_in_orvo(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto args = read_args<Arg<"url", std::string>>(reply, call.args_json, call.command);
  if (!args) co_return;
  std::string url = std::move(std::get<0>(*args));
  if (!is_web_url(url))
    co_return reject_refusal(reply, "refusing to open non-web URL (http/https/mailto only): " + url);
  // A named local: a closure built inside the awaited expression is destroyed twice by g++ 12.
  auto open = [url] { return platform::open_with_desktop(url); };
  auto opened = co_await core.runtime().run_blocking(std::move(open));
  if (!opened)
    co_return reject_as(reply, ipc::IpcErrorKind::Internal,
                        "external URL opener task failed: " + opened.error());
  // The opener's failure as its display text ("internal error: ..."), as the page has always been told it.
  if (!*opened) {
    std::string error = ipc::IpcError::make(ipc::IpcErrorKind::Internal, opened->error()).display();
    log_warn(kCommandsLogTarget, "desktop external URL open failed", {{"error", error}});
    co_return reject_as(reply, ipc::IpcErrorKind::Internal, std::move(error));
  }
  log_info(kCommandsLogTarget, "desktop external URL opened");
  resolve_null(reply);
}

constexpr CommandEntry kLinkCommands[] = {
    async_command("open_in_orvo", open_in_orvo),
};

} // namespace

std::span<const CommandEntry> link_commands() {
  return kLinkCommands;
}

} // namespace zel::desktop
