#include "zel/desktop/desktop_update/commands.hpp"

#include "log_fields.hpp"

#include <chrono>
#include <future>
#include <memory>

#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/desktop/desktop_update/eligibility.hpp"
#include "zel/desktop/desktop_update/engine.hpp"
#include "zel/desktop/desktop_update/handoff.hpp"
#include "zel/desktop/desktop_update/install.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

namespace zel::desktop_update {

using desktop::Core;
using desktop::Invoke;
using desktop::LogLevel;
using desktop::ReplyHandle;

namespace {

constexpr std::string_view kCommandsTarget = "zel_desktop::commands";
constexpr std::string_view kEngine = "zel_desktop::desktop_update::engine";
// How long a finished install waits for the page to take its answer before
// the relaunch goes ahead regardless.
constexpr std::chrono::milliseconds kAnswerTakenWait{5000};

UpdateCommandHooks hooks(const Core& core) {
  return core.family_context<UpdateCommandHooks>();
}

std::string ring_debug(DesktopUpdateRing ring) {
  std::string name(wire_name(ring));
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

void desktop_update_eligibility(Core& core, Invoke& call) {
  ReplyHandle reply(std::move(call.reply));
  desktop::resolve_value(reply,
                         desktop_update_eligibility_view(desktop::resolve_config_dir(), hooks(core).host()));
}

void desktop_update_ring(Core& core, Invoke& call) {
  ReplyHandle reply(std::move(call.reply));
  desktop::resolve_value(reply, ring_in_force(desktop::resolve_config_dir(), hooks(core).host()));
}

// The blocking part of set_desktop_update_ring, with its log lines.
std::expected<DesktopUpdateEligibility, std::string> store_ring(DesktopUpdateRing ring,
                                                                const UpdateHost& host) {
  return write_desktop_update_ring(desktop::resolve_config_dir(), ring, host);
}

void log_ring_write(const std::expected<DesktopUpdateEligibility, std::string>& result,
                    std::chrono::steady_clock::time_point start) {
  if (result)
    desktop::log_line(LogLevel::Info, kCommandsTarget, "desktop updater ring write completed",
                      {{"ring", ring_debug(result->ring)}, {"elapsed_ms", ms_since(start)}});
  else
    desktop::log_line(LogLevel::Error, kCommandsTarget, "desktop updater ring write failed",
                      {{"error", result.error()}, {"elapsed_ms", ms_since(start)}});
}

// g++ 12 misreads the frame deallocation of this coroutine as a mismatched
// delete (a known false positive of its coroutine lowering).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
boost::asio::awaitable<void> set_desktop_update_ring(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto ring =
      desktop::read_args<desktop::Arg<"ring", DesktopUpdateRing>>(reply, call.args_json, call.command);
  if (!ring) co_return;
  const auto start = std::chrono::steady_clock::now();
  desktop::log_line(LogLevel::Info, kCommandsTarget, "desktop updater ring write started",
                    {{"ring", ring_debug(std::get<0>(*ring))}});
  auto job = [ring = std::get<0>(*ring), host = hooks(core).host()] { return store_ring(ring, host); };
  auto joined = co_await core.runtime().run_blocking(std::move(job));
  auto written = desktop::with_join_prefix(std::move(joined), "Updater ring write task failed: ");
  auto result = written
                    ? std::move(*written)
                    : std::expected<DesktopUpdateEligibility, std::string>(std::unexpect, written.error());
  log_ring_write(result, start);
  desktop::reply_text(reply, result);
}
#pragma GCC diagnostic pop

boost::asio::awaitable<void> desktop_update_prepare(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto job = [host = hooks(core).host()] {
    const auto config_dir = desktop::resolve_config_dir();
    return prepare_desktop_update(config_dir, config_dir / "zel.sock", host);
  };
  auto prepared = co_await core.runtime().run_blocking(std::move(job));
  const HandoffResult result =
      prepared ? *prepared
               : HandoffResult(handoff::Blocked{DesktopUpdateErrorCode::HandoffFailed,
                                                "Desktop update prepare task failed: " + prepared.error()});
  desktop::resolve_value(reply, result);
}

boost::asio::awaitable<DesktopUpdateCheckResult> run_check(Core& core, const UpdateHost& host) {
  const auto config_dir = desktop::resolve_config_dir();
  const auto start = std::chrono::steady_clock::now();
  desktop::log_line(LogLevel::Info, kEngine, "desktop update check started");
  const UpdaterEligibility eligibility = check_desktop_update_eligibility(config_dir, host);
  if (std::holds_alternative<EligibleDisabled>(eligibility)) {
    desktop::log_line(LogLevel::Info, kEngine, "desktop update check completed",
                      {{"outcome", "disabled"}, {"elapsed_ms", ms_since(start)}});
    co_return check::Disabled{};
  }
  if (const auto* unsupported = std::get_if<EligibleUnsupported>(&eligibility)) {
    desktop::log_line(LogLevel::Info, kEngine, "desktop update check completed",
                      {{"outcome", "unsupported"}, {"elapsed_ms", ms_since(start)}});
    co_return check::Unsupported{unsupported->reason};
  }
  const EligibleReady ready = std::get<EligibleReady>(eligibility);
  desktop::log_line(LogLevel::Info, kEngine, "desktop update check configured",
                    {{"surface", std::string(wire_name(ready.surface))},
                     {"ring", std::string(wire_name(ready.ring))},
                     {"endpoint", ready.manifest_url}});
  auto job = [=] { return check_for_desktop_update(ready, host); };
  auto joined = co_await core.runtime().run_blocking(std::move(job));
  auto checked = joined
                     ? std::move(*joined)
                     : std::unexpected(DesktopUpdateError{"Desktop updater check failed: " + joined.error(),
                                                          DesktopUpdateErrorCode::DownloadFailed});
  DesktopUpdateCheckResult result = check::NoUpdate{ready.surface, ready.ring};
  if (!checked) {
    desktop::log_line(
        LogLevel::Warn, kEngine, "desktop update check failed",
        {{"error.code", std::string(code_name(checked.error().code))}, {"message", checked.error().message}});
    desktop::log_line(
        LogLevel::Warn, kEngine, "desktop update check failed",
        {{"code", std::string(code_name(checked.error().code))}, {"elapsed_ms", ms_since(start)}});
    co_return check::Error{checked.error().code, checked.error().message, ready.surface, ready.ring};
  }
  if (!*checked) {
    desktop::log_line(LogLevel::Info, kEngine, "desktop update check found no newer version");
  } else {
    const CheckedUpdate& update = **checked;
    desktop::log_line(
        LogLevel::Info, kEngine, "desktop update available",
        {{"version", update.version}, {"target", update.target}, {"signature_present", "true"}});
    result = check::Available{update.version, update.notes, update.pub_date, ready.surface, ready.ring};
  }
  desktop::log_line(LogLevel::Info, kEngine, "desktop update check completed",
                    {{"outcome", *checked ? "available" : "noUpdate"}, {"elapsed_ms", ms_since(start)}});
  co_return result;
}

boost::asio::awaitable<void> desktop_update_check(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  // Named, not built inside the awaited expression (g++ 12 destroys such a temporary twice).
  const UpdateHost host = hooks(core).host();
  desktop::resolve_value(reply, co_await run_check(core, host));
}

boost::asio::awaitable<void> desktop_update_install(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "desktop_update_install");
  if (!state) co_return;
  const desktop::TypedEvents& events = core.events();
  ProgressSink progress = [&events](const DesktopUpdateProgress& step) {
    events.emit(desktop::EventName::DesktopUpdateProgress, json::to_compact_text(step));
  };
  const UpdateCommandHooks configured = hooks(core);
  auto result = co_await desktop_update_install(core.runtime(), state->update_install_lock,
                                                desktop::resolve_config_dir(), configured.host(), progress);
  const bool relaunch = std::holds_alternative<install::Installed>(result) && configured.relaunch;
  // The new build replaces this process: the page must have its answer first.
  auto taken = std::make_shared<std::promise<void>>();
  std::shared_future<void> answered = taken->get_future().share();
  if (relaunch) reply.when_taken([taken] { taken->set_value(); });
  desktop::resolve_value(reply, result);
  if (!relaunch) co_return;
  auto wait = [answered] { return answered.wait_for(kAnswerTakenWait) == std::future_status::ready; };
  auto waited = co_await core.runtime().run_blocking(std::move(wait));
  if (!waited || !*waited)
    desktop::log_line(LogLevel::Warn, kEngine,
                      "desktop update relaunch without the page taking the install answer",
                      {{"waited_ms", std::to_string(kAnswerTakenWait.count())}});
  configured.relaunch();
}

constexpr desktop::CommandEntry kCommands[] = {
    desktop::sync_command("desktop_update_eligibility", desktop_update_eligibility),
    desktop::sync_command("desktop_update_ring", desktop_update_ring),
    desktop::async_command("set_desktop_update_ring", set_desktop_update_ring),
    desktop::argless_command("desktop_update_prepare", desktop_update_prepare),
    desktop::async_command("desktop_update_check", desktop_update_check),
    desktop::async_command("desktop_update_install", desktop_update_install),
};

} // namespace

desktop::CommandFamily update_command_family(UpdateCommandHooks configured) {
  return {kCommands, std::move(configured)};
}

} // namespace zel::desktop_update
