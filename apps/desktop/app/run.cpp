#include "command_families.hpp"
#include "entry.hpp"

#include "supervision_steps.hpp"
#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/cli_install/managed_cli.hpp"
#include "zel/desktop/context/app_context.hpp"
#include "zel/desktop/core/analytics.hpp"
#include "zel/desktop/core/command_line.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/runtime.hpp"
#include "zel/desktop/core/setup.hpp"
#include "zel/desktop/core/single_instance.hpp"
#include "zel/desktop/desktop_update/commands.hpp"
#include "zel/desktop/desktop_update/managed_status.hpp"
#include "zel/desktop/desktop_update/recovery.hpp"
#include "zel/desktop/integration_setup/integration_setup.hpp"
#include "zel/desktop/shell/shell.hpp"
#include "zel/desktop/sign_in/sign_in.hpp"
#include "zel/desktop/supervision/daemon_autostart.hpp"
#include "zel/desktop/tool_setup/tool_setup.hpp"
#include "zel/platform/private_dir.hpp"
#include "zel/setup/claude.hpp"
#include "zel/version.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>

#include <thread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zel::desktop {

namespace {

// The context's builder works on large records in place: it gets a thread
// with an 8 MiB stack of its own.
std::expected<ApplicationContext, std::string> build_context_on_large_stack() {
  struct Job {
    std::expected<ApplicationContext, std::string> result = std::unexpected(std::string("not built"));
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8u * 1024 * 1024);
  pthread_t thread;
  int failed = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        pthread_setname_np(pthread_self(), "app-context");
        static_cast<Job*>(data)->result = build_application_context(frontend_assets(), isolation_assets());
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (failed) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(failed));
    std::abort();
  }
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

// The shell needs a command sink before the core exists (the core needs the
// shell's event sink and window host); pages call only once the loop runs.
class LateCore final : public CommandSink {
public:
  void bind(Core& core) { core_ = &core; }
  void invoke(Invoke call) override { core_->invoke(std::move(call)); }
  void window_deactivated(const std::string& window_label) override {
    if (core_) core_->window_deactivated(window_label);
  }
  void files_picked(const std::vector<std::string>& paths) override {
    if (core_) core_->files_picked(paths);
  }
  void save_target_picked(const std::string& path) override {
    if (core_) core_->save_target_picked(path);
  }
  void page_ready(const std::string& window_label, const HandOver& hand_over) override {
    if (core_)
      core_->page_ready(window_label, hand_over);
    else
      hand_over({});
  }

private:
  Core* core_ = nullptr;
};

// Replaces this process with the AppImage that an update just wrote, with
// the same arguments; when that fails the running build goes on.
void relaunch_appimage(const std::vector<std::string>& args) {
  const char* image = std::getenv("APPIMAGE");
  if (!image || !*image) {
    log_error("zel_desktop::desktop_update::install", "desktop update relaunch failed",
              {{"error", "APPIMAGE is not set"}});
    return;
  }
  std::vector<std::string> argv_text = args;
  if (argv_text.empty()) argv_text.emplace_back(image);
  argv_text[0] = image;
  std::vector<char*> argv;
  for (auto& arg : argv_text)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  flush_log();
  ::execv(image, argv.data());
  log_error("zel_desktop::desktop_update::install", "desktop update relaunch failed",
            {{"error", std::strerror(errno)}});
}

} // namespace

std::vector<CommandFamily> desktop_command_families(desktop_update::UpdateCommandHooks update_hooks) {
  auto integration = default_integration_environment();
  integration.maintain_managed_cli = [] { return maintain_managed_cli(); };
  integration.claude_source = [] { return bundled_plugin_marketplace_dir(); };
  std::vector<CommandFamily> families = core_command_families();
  families.insert(families.end(), {desktop_update::update_command_family(std::move(update_hooks)),
                                   desktop_update::managed_status_command_family(),
                                   integration_command_family(std::move(integration)), tool_command_family(),
                                   sign_in_command_family()});
  return families;
}

int run(const std::vector<std::string>& args) {
  return run(args, nullptr);
}

int run(const std::vector<std::string>& args, std::function<void(double)> on_first_paint) {
  prepare_page_processes(); // first: it sets the environment
  if (auto dir = scan_config_dir_option(args)) set_config_dir_override(*dir);
  bool tray = scan_tray_option(args);
  auto socket = daemon_socket_path();

  auto config_dir = resolve_config_dir();
  Runtime runtime;
  // One desktop per user session: a later launch, whatever its configuration
  // directory, hands its arguments to the running one and ends before it
  // writes anything (no log file, no window, no daemon). The running one shows
  // and focuses the main window unless it was only a duplicate "--tray" start.
  std::atomic<WindowHost*> windows{nullptr};
  std::error_code cwd_error;
  const auto instance_dir = session_instance_dir();
  auto claim =
      instance_dir
          ? claim_single_instance(runtime, *instance_dir,
                                  SecondLaunch{args, std::filesystem::current_path(cwd_error).string()},
                                  [&windows](SecondLaunch launch) {
                                    single_instance_callback(windows.load(), launch.args, launch.cwd);
                                  })
          : std::expected<InstanceClaim, std::string>(std::unexpect, instance_dir.error());
  if (claim && claim->forwarded) return 0;

  if (auto installed =
          install_log_sink(LogSinkConfig{.to_stdout = true,
                                         .app_log_dir = default_app_log_dir(process_environment()),
                                         .config_log_dir = config_dir / "logs",
                                         .max_file_size = kMaxLogFileSize});
      !installed)
    std::fprintf(stderr, "the log files could not be opened: %s\n", installed.error().c_str());
  if (!claim) log_warn("zel_desktop", "single-instance: not claimed", {{"err", claim.error()}});

  auto context = build_context_on_large_stack();
  if (!context) {
    std::fprintf(stderr, "creating the generated application context failed: %s\n", context.error().c_str());
    return 101;
  }

  LateCore sink;
  // WebKitWebDriver starts the browser it drives with "--automation".
  bool automation = std::ranges::find(args, std::string("--automation")) != args.end();
  auto shell = make_shell(std::move(*context), sink,
                          ShellOptions{.automation = automation,
                                       .zoom_file = config_dir / "desktop-zoom.json",
                                       .on_first_paint = std::move(on_first_paint)});
  if (!shell) {
    std::fprintf(stderr, "the window could not open: %s\n", shell.error().c_str());
    return 1;
  }
  desktop_update::UpdateCommandHooks update_hooks; // this machine's host
  update_hooks.relaunch = [&claim, args] {
    // The new build takes over: this instance lets go of its socket first.
    if (claim) claim->listener.reset();
    relaunch_appimage(args);
  };
  auto commands = CommandTable::build(desktop_command_families(std::move(update_hooks)));
  if (!commands) {
    std::fprintf(stderr, "the command table could not be built: %s\n", commands.error().c_str());
    return 1;
  }
  route_sign_in_logs();
  Core core(runtime, (*shell)->events(), &(*shell)->windows(), std::move(*commands));
  // The page may call before setup has brought the daemon up and registered the state.
  core.expect_state(kStateRegistrationWait);
  sink.bind(core);
  windows = &(*shell)->windows();
  // Setup runs beside the loop: its window steps are carried to the loop's
  // thread, and its waits (the daemon bring-up) never hold the loop up.
  std::atomic<bool> setup_done{false};
  SupervisionSteps supervision(runtime, **shell);
  StartupHooks hooks;
  supervision.fill(hooks);
  hooks.probe_claude_hook = []() -> std::optional<std::string> {
    const auto verdict = setup::probe_claude_integration(setup::capture_home_environment(), std::nullopt);
    if (std::holds_alternative<setup::HookOk>(verdict) ||
        std::holds_alternative<setup::HookHostMissing>(verdict))
      return std::nullopt;
    return setup::describe_hook_verdict(verdict);
  };
  hooks.recover_update = [](const std::filesystem::path& config_dir, const std::filesystem::path& endpoint) {
    const auto verdict =
        desktop_update::recover_desktop_update(config_dir, endpoint, desktop_update::process_update_host());
    return UpdateRecovery{desktop_update::verdict_blocks_startup(verdict),
                          desktop_update::verdict_text(verdict)};
  };
  hooks.init_analytics = [&core](const std::filesystem::path& config_dir, bool tray_launch) {
    core.manage_analytics(init_analytics(config_dir, tray_launch));
  };
  hooks.queue_startup_event = [&core](const std::filesystem::path& config_dir, const DaemonStartup& startup) {
    // The AppImage test and the install-state query are made afresh for the event.
    const std::uint8_t background = background_service_class(config_dir, process_supervision_host());
    if (auto analytics = core.analytics()) analytics->queue_event(daemon_startup_event(startup, background));
  };
  hooks.launch_integration_reconciliation = [&core] {
    core.runtime().spawn(launch_integration_reconciliation(core));
  };
  // The managed `zel` is installed again at every start; its outcome becomes
  // the integration view's managed tool status before the state is shared.
  std::optional<ManagedCliOutcome> cli_outcome;
  hooks.maintain_managed_cli = [&cli_outcome]() -> std::optional<std::string> {
    cli_outcome = maintain_managed_cli();
    return describe_managed_cli_outcome(*cli_outcome);
  };
  hooks.fill_state = [&cli_outcome, supervised = std::move(hooks.fill_state)](
                         AppState& state, const std::optional<std::string>& cli_report,
                         const DaemonStartup& startup) {
    if (supervised) supervised(state, cli_report, startup);
    if (!cli_outcome) return;
    auto snapshot = state.integration_setup.get();
    integration_update_blocked_failure(snapshot, *cli_outcome);
    state.integration_setup.set(std::move(snapshot));
  };
  std::thread setup_thread([&] {
    auto setup = setup_hook(core, SetupInputs{.endpoint = socket, .tray = tray, .link_timing = {}}, hooks);
    if (!setup) {
      std::fprintf(stderr, "Failed to setup app: %s\n", setup.error().c_str());
      (*shell)->quit(1);
    } else if (*setup == SetupOutcome::Exited) {
      (*shell)->quit(0);
    }
    setup_done = true;
  });
  int code = (*shell)->run();
  windows = nullptr;
  // A launch from now on starts afresh instead of handing its arguments to a process on its way out.
  if (claim) claim->listener.reset();
  if (auto analytics = core.analytics()) shutdown_analytics(*analytics);
  flush_log();
  if (!setup_done) {
    // Told to stop while setup still waits on the loop: nothing left to finish
    // but the private folders (the tray's faces), which no destructor removes now.
    platform::remove_private_temp_dirs();
    std::_Exit(code);
  }
  setup_thread.join();
  runtime.shutdown(); // tasks refer to the core: they end before it goes
  return code;
}

} // namespace zel::desktop
