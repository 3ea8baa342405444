// The start-up setup: runs once, on the main thread, when the event loop is
// ready. Brings the desktop from hidden windows to a shown main window, a
// registered application state and a running daemon link. Steps that belong
// to later subsystems are hooks; an empty hook is logged and passed over.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "zel/desktop/core/daemon_link.hpp"
#include "zel/desktop/core/seam.hpp"

namespace zel::desktop {

class Core;
class AppState;

// The verdict of recovering an interrupted update, as setup uses it.
struct UpdateRecovery {
  bool blocks = false;                   // Blocked or Failed: no daemon, CLI, login item or reconciliation
  std::string verdict = "NoTransaction"; // its debug form, logged
};

// How the daemon was brought up.
struct DaemonStartup {
  std::string health = "Healthy"; // its debug form, logged
  std::array<std::uint8_t, 3> codes{2, 2, 5};
};

enum class TrayGuard {
  Proceed,        // a background service of this application is installed
  ProceedUnknown, // the install state could not be read
  ExitStale,      // AppImage, none or foreign: heal the login item and exit
};

struct StartupHooks {
  // Claude Code plug-in probe: the status to log, nothing for HostMissing or Ok.
  std::function<std::optional<std::string>()> probe_claude_hook;
  std::function<TrayGuard(const std::filesystem::path& config_dir)> tray_guard;
  std::function<void(const std::filesystem::path& config_dir, bool tray)> init_analytics;
  std::function<UpdateRecovery(const std::filesystem::path& config_dir,
                               const std::filesystem::path& endpoint)>
      recover_update;
  // The managed CLI step's report, nothing when there is nothing to report.
  std::function<std::optional<std::string>()> maintain_managed_cli;
  std::function<DaemonStartup(const std::filesystem::path& config_dir, const std::filesystem::path& endpoint)>
      ensure_daemon;
  // Queues "daemon_startup_observed" at most once per process.
  std::function<void(const std::filesystem::path& config_dir, const DaemonStartup&)> queue_startup_event;
  std::function<void(const std::filesystem::path& config_dir)> sync_login_item;
  // Stores the start-up results in the new state before it is registered:
  // the integration-setup failure built from the CLI report, the daemon health.
  std::function<void(AppState&, const std::optional<std::string>& cli_report, const DaemonStartup&)>
      fill_state;
  std::function<void(AppState&)> notification_setup;
  std::function<void()> launch_integration_reconciliation;
  // Shows the daemon-health notification when the daemon is a foreign one.
  std::function<void(AppState&)> show_daemon_stop_hint;
  std::function<std::expected<void, std::string>(const std::filesystem::path& endpoint, AppState&)>
      tray_setup;
  // Whether a tray host shows the icon just built, answered later (on any
  // thread). A --tray launch whose icon nobody shows shows the window
  // instead: nothing else could bring it up.
  std::function<void(std::function<void(bool shown)> answer)> tray_shown;
  LinkHooks link;
};

struct SetupInputs {
  std::filesystem::path endpoint; // the configuration directory's "zel.sock"
  bool tray = false;
  LinkTiming link_timing{};
};

enum class SetupOutcome { Ready, Exited };

// How long the page's first commands wait for setup to register the state
// (Core::expect_state): longer than bringing the daemon up normally takes.
inline constexpr std::chrono::seconds kStateRegistrationWait{30};

// Fails only when the tray cannot be built (the daemon link is then not started).
std::expected<SetupOutcome, std::string> setup_hook(Core& core, const SetupInputs& inputs,
                                                    const StartupHooks& hooks);

// A later launch reached the running process: show and focus the main window
// (when there is one) unless the launch was a --tray one.
void single_instance_callback(WindowHost* windows, const std::vector<std::string>& args,
                              const std::string& cwd);

} // namespace zel::desktop
