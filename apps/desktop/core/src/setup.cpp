#include "zel/desktop/core/setup.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/analytics.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/window_background.hpp"
#include "zel/version.hpp"

namespace zel::desktop {

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kTarget = "zel_desktop";

std::string fmt_codes(const std::array<std::uint8_t, 3>& codes) {
  return std::to_string(codes[0]) + "," + std::to_string(codes[1]) + "," + std::to_string(codes[2]);
}

void not_built(std::string_view step) {
  log_info(kTarget, "startup step not built yet", {{"step", std::string(step)}});
}

std::string executable_path() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("None") : exe.string();
}

// Colours, theme, and unless --tray: shown and focused. Failures are ignored.
void prepare_main_window(WindowHost* windows, bool tray) {
  if (!windows || !windows->exists("main")) return;
  if (windows->set_background("main", kLightBackground))
    (void)windows->set_webview_background("main", kLightBackground);
  (void)windows->set_theme("main", Theme::Light);
  if (tray) return;
  (void)windows->show("main");
  (void)windows->focus("main");
}

} // namespace

std::expected<SetupOutcome, std::string> setup_hook(Core& core, const SetupInputs& inputs,
                                                    const StartupHooks& hooks) {
  // 1. Mount the typed events; a bad registry is a programming error.
  if (auto registry = check_event_registry(kEventNames); !registry) {
    std::fprintf(stderr, "typed events cannot be mounted: %s\n", registry.error().c_str());
    fatal_error("typed events cannot be mounted: " + registry.error());
  }
  // 2-4.
  log_info(kTarget, "desktop core up", {{"version", std::string(build_version())}});
  if (!hooks.probe_claude_hook) {
    not_built("claude hook probe");
  } else if (auto status = hooks.probe_claude_hook()) {
    log_info(kTarget, "orvo-peer hook install status", {{"hook_status", *status}});
  }
  const fs::path config_dir =
      inputs.endpoint.has_parent_path() ? inputs.endpoint.parent_path() : fs::path(".");
  log_info(kTarget, "desktop launch",
           {{"mode", inputs.tray ? "tray" : "normal"},
            {"pid", std::to_string(::getpid())},
            {"exe", executable_path()},
            {"config_dir", config_dir.string()}});

  // 5. A --tray launch runs only with a usable background service.
  if (inputs.tray) {
    const TrayGuard guard = hooks.tray_guard ? hooks.tray_guard(config_dir) : TrayGuard::Proceed;
    if (!hooks.tray_guard) not_built("tray guard");
    if (guard == TrayGuard::ProceedUnknown)
      log_info(kTarget,
               "--tray guard: service install state unknown — proceeding (won't delete a possibly-valid "
               "login item)");
    if (guard == TrayGuard::ExitStale) {
      log_info(kTarget,
               "--tray launch but background mode is off/unsupported — self-healing the stale login item "
               "and exiting (no daemon, no tray, no window)");
      if (core.windows()) core.windows()->exit(0);
      return SetupOutcome::Exited;
    }
  }

  // 6-7.
  if (hooks.init_analytics)
    hooks.init_analytics(config_dir, inputs.tray);
  else
    not_built("analytics");
  prepare_main_window(core.windows(), inputs.tray);

  // 8-9.
  UpdateRecovery recovery;
  if (hooks.recover_update)
    recovery = hooks.recover_update(config_dir, inputs.endpoint);
  else
    not_built("update recovery");
  log_info(kTarget, "desktop updater recovery verdict", {{"recovery", recovery.verdict}});
  std::optional<std::string> cli_report;
  DaemonStartup startup;
  if (!recovery.blocks) {
    if (hooks.maintain_managed_cli)
      cli_report = hooks.maintain_managed_cli();
    else
      not_built("managed CLI maintenance");
    if (cli_report) log_info(kTarget, "desktop managed CLI startup result", {{"result", *cli_report}});
    if (hooks.ensure_daemon) {
      startup = hooks.ensure_daemon(config_dir, inputs.endpoint);
      log_info(kTarget, "desktop daemon startup health",
               {{"health", startup.health}, {"codes", fmt_codes(startup.codes)}});
    } else {
      not_built("daemon ensure");
    }
  } else {
    log_error(kTarget, "desktop canonical startup blocked by unresolved updater recovery",
              {{"recovery", recovery.verdict}});
  }

  // 10-11.
  if (hooks.queue_startup_event)
    hooks.queue_startup_event(config_dir, startup);
  else
    not_built("daemon start-up analytics event");
  if (!recovery.blocks && !inputs.tray) {
    if (hooks.sync_login_item)
      hooks.sync_login_item(config_dir);
    else
      not_built("login item");
  }

  // 12-16. The state, filled before anyone can see it, then registered.
  auto client = std::make_shared<const client::DaemonClient>(core.runtime().executor(), inputs.endpoint);
  auto state = std::make_shared<AppState>(client);
  if (hooks.fill_state)
    hooks.fill_state(*state, cli_report, startup);
  else
    not_built("integration setup and daemon health in the state");
  const client::CancelSignal link_cancel = state->link_cancel;
  core.manage(state);

  // 17-19.
  if (hooks.notification_setup)
    hooks.notification_setup(*state);
  else
    not_built("notifications");
  if (!recovery.blocks) {
    if (hooks.launch_integration_reconciliation)
      hooks.launch_integration_reconciliation();
    else
      not_built("integration reconciliation");
  }
  if (hooks.show_daemon_stop_hint) hooks.show_daemon_stop_hint(*state);

  // 20-21.
  if (hooks.tray_setup) {
    if (auto tray = hooks.tray_setup(inputs.endpoint, *state); !tray) return std::unexpected(tray.error());
  } else {
    not_built("tray");
  }
  log_info(kTarget, "tray::setup complete");
  if (inputs.tray && hooks.tray_shown) {
    hooks.tray_shown([windows = core.windows()](bool shown) {
      if (shown) return;
      log_info(kTarget, "--tray launch with no tray host showing the icon: showing the main window");
      if (windows && windows->exists("main")) {
        (void)windows->show("main");
        (void)windows->focus("main");
      }
    });
  }
  log_info(kTarget, "login_item state at startup", {{"login_item_enabled", "false"}});

  // 22. Whatever the update verdict was.
  core.runtime().spawn_serial(
      start_daemon_link(core, inputs.endpoint, link_cancel, hooks.link, inputs.link_timing));
  return SetupOutcome::Ready;
}

void single_instance_callback(WindowHost* windows, const std::vector<std::string>& args, const std::string&) {
  if (std::ranges::find(args, "--tray") != args.end()) {
    log_info(kTarget, "single-instance: redundant --tray duplicate absorbed (no focus)");
    return;
  }
  log_info(kTarget, "single-instance: manual second launch — focusing the existing window");
  if (!windows || !windows->exists("main")) return;
  (void)windows->show("main");
  (void)windows->focus("main");
}

} // namespace zel::desktop
