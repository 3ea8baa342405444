#include "zel/desktop/supervision/daemon_autostart.hpp"

#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/platform/process.hpp"
#include "zel/platform/utf8.hpp"
#include "zel/service/registration.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAutostartTarget = "zel_desktop::daemon_autostart";

std::string label_of(const std::vector<std::string>& args) {
  std::string label = "zel daemon";
  for (const auto& a : args)
    label += " " + a;
  return label;
}

std::string lossy_trimmed(std::string_view bytes) {
  return std::string(service::trim_unicode_space(platform::utf8_lossy(bytes)));
}

const std::vector<std::string> kInstall{"install", "--allow-bundled"};
const std::vector<std::string> kUninstall{"uninstall"};

} // namespace

std::optional<std::string> appimage_autostart_refusal(const EnvLookup& env) {
  if (env("APPIMAGE") || env("APPDIR")) {
    return "zel is running from an AppImage, which can't host a background service. Install the standalone "
           "CLI "
           "(Homebrew or the installer) to keep zel running in the background.";
  }
  return std::nullopt;
}

std::uint8_t background_service_class(const fs::path& config_dir, const SupervisionHost& host) {
  if (appimage_autostart_refusal(host.env)) return 2;
  return background_service_install_state(config_dir, host) == ServiceInstallState::Ours ? 0 : 1;
}

std::expected<void, std::string> run_bundled_daemon_cli(const std::vector<std::string>& args,
                                                        const fs::path& config_dir,
                                                        const SupervisionHost& host,
                                                        std::chrono::milliseconds limit) {
  std::optional<fs::path> tool;
  if (host.side_program_dir)
    tool = find_side_program_in(*host.side_program_dir, "zel", {"zel-desktop", "zeld"});
  if (!tool) return std::unexpected(std::string("bundled zel CLI not found next to the app"));
  const std::string label = label_of(args);
  std::vector<std::string> argv{"daemon"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto run = platform::run_program(*tool, argv, {{"ZEL_CONFIG_DIR", config_dir.string()}}, limit);
  if (!run) return std::unexpected("failed to run " + label + ": " + run.error().message());
  return daemon_cli_outcome(label, *run, limit);
}

std::expected<void, std::string> daemon_cli_outcome(const std::string& label, const platform::ProgramRun& run,
                                                    std::chrono::milliseconds limit) {
  const std::error_code& waiting = run.wait_error ? run.wait_error : run.collect_error;
  if (waiting) return std::unexpected("failed to wait on " + label + ": " + waiting.message());
  if (run.timed_out) {
    return std::unexpected(label + " timed out after " +
                           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
                           "s");
  }
  if (run.exit_code == 0) return {};
  if (auto err = lossy_trimmed(run.err); !err.empty()) return std::unexpected(err);
  if (auto out = lossy_trimmed(run.out); !out.empty()) return std::unexpected(out);
  return std::unexpected(label + " failed: " + platform::exit_status_text(run));
}

std::optional<std::string> check_service_ownership(const ServiceRegistrationRead& read,
                                                   std::string_view config_dir,
                                                   std::string_view stable_daemon_path) {
  if (std::holds_alternative<RegistrationNotRegistered>(read)) return std::nullopt;
  if (std::holds_alternative<RegistrationUnreadable>(read)) {
    return "the installed background service could not be read; it was left untouched to avoid clobbering "
           "another "
           "install";
  }
  const auto& registration = std::get<ServiceRegistration>(read);
  const bool same_dir =
      registration.config_dir && service::same_normalized_path(*registration.config_dir, config_dir);
  if (same_dir && registration.program &&
      service::is_app_owned_program(registration.program, stable_daemon_path)) {
    return std::nullopt;
  }
  if (registration.config_dir && !same_dir) {
    return "it targets a different config dir (" + *registration.config_dir + ")";
  }
  if (registration.program) return "zeld at " + *registration.program;
  return "an unrecognized service file";
}

DaemonAutostart set_daemon_autostart_blocking(bool enabled, const fs::path& config_dir,
                                              const fs::path& endpoint, const SupervisionHost& host,
                                              const DaemonWaits& waits) {
  if (auto refusal = appimage_autostart_refusal(host.env)) return AutostartFailed{*refusal};
  const std::string stable = bundled_daemon_path(host);
  auto owner =
      check_service_ownership(read_background_service_registration(host), config_dir.string(), stable);

  if (enabled) {
    if (owner) {
      return AutostartFailed{
          "a background service this app didn't create is already installed (" + *owner +
          "). Remove it with `zel daemon uninstall` in a terminal first, then enable background "
          "autostart here."};
    }
    if (stop_daemon(endpoint, waits) == StopOutcome::StillRunning) {
      return AutostartFailed{
          "couldn't free the daemon socket (a daemon is still bound) — try again in a moment"};
    }
    auto installed = run_bundled_daemon_cli(kInstall, config_dir, host);
    if (installed) return AutostartEnabled{};
    (void)run_bundled_daemon_cli(kUninstall, config_dir, host);
    if (auto respawned = spawn_bundled_daemon(config_dir, endpoint, host, waits); !respawned) {
      return AutostartFailed{installed.error() +
                             "; the unsupervised daemon could not be restored: " + respawned.error()};
    }
    return AutostartFailed{installed.error()};
  }

  if (owner) {
    return AutostartFailed{
        "the installed background service isn't this app's (" + *owner +
        "); it was left untouched. Remove it with `zel daemon uninstall` if you no longer want it."};
  }
  if (auto removed = run_bundled_daemon_cli(kUninstall, config_dir, host); !removed) {
    return AutostartFailed{removed.error()};
  }
  if (auto respawned = spawn_bundled_daemon(config_dir, endpoint, host, waits); !respawned) {
    return AutostartFailed{
        "background service was disabled, but the unsupervised daemon could not be restored: " +
        respawned.error()};
  }
  return AutostartDisabled{};
}

DaemonAutostart reload_daemon_autostart_blocking(const fs::path& config_dir, const SupervisionHost& host) {
  if (auto refusal = appimage_autostart_refusal(host.env)) return AutostartFailed{*refusal};
  const std::string stable = bundled_daemon_path(host);
  auto program = registered_daemon_for_config_dir(config_dir, host);
  if (!program) {
    return AutostartFailed{
        "no background service is installed to update — turn on background autostart first."};
  }
  if (!service::is_app_owned_program(program, stable)) {
    return AutostartFailed{
        "the installed background service isn't managed by this app (zeld at " + *program +
        "); reload it from where it was installed, or remove it with `zel daemon uninstall`."};
  }
  if (auto installed = run_bundled_daemon_cli(kInstall, config_dir, host); !installed) {
    return AutostartFailed{installed.error()};
  }
  return AutostartEnabled{};
}

DaemonAutostartStatus daemon_autostart_status(const fs::path& config_dir, const SupervisionHost& host) {
  DaemonAutostartStatus status;
  status.enabled = background_service_install_state(config_dir, host) == ServiceInstallState::Ours;
  if (auto refusal = appimage_autostart_refusal(host.env)) {
    status.supported = false;
    status.reason = *refusal;
  }
  return status;
}

void restage_stale_service(const std::optional<std::string>& registered_program, const fs::path& app_daemon,
                           const fs::path& config_dir, const SupervisionHost& host) {
  const std::string current = service::stable_daemon_path(app_daemon).string();
  if (!service::is_stale_bundle_program(registered_program, current)) return;
  log_line(
      LogLevel::Warn, kAutostartTarget, "supervised service is stale — restaging onto the current bundle",
      {{"stored", *registered_program}, {"current", current}, {"moved", "true"}, {"log_stale", "false"}});
  if (auto installed = run_bundled_daemon_cli(kInstall, config_dir, host); installed) {
    log_line(LogLevel::Info, kAutostartTarget, "restaged background service onto the current bundle");
  } else {
    log_line(LogLevel::Warn, kAutostartTarget, "failed to restage background service: " + installed.error());
  }
}

std::expected<void, UninstallFailure> uninstall_app_owned_service(const fs::path& config_dir,
                                                                  const SupervisionHost& host) {
  const std::string stable = bundled_daemon_path(host);
  auto program = registered_daemon_for_config_dir(config_dir, host);
  if (!program)
    return std::unexpected(
        UninstallFailure{"the app-owned background service disappeared before update handoff", false});
  if (!service::is_app_owned_program(program, stable)) {
    return std::unexpected(UninstallFailure{
        "the installed background service is not managed by this app (zeld at " + *program + ")", false});
  }
  if (auto removed = run_bundled_daemon_cli(kUninstall, config_dir, host); !removed) {
    return std::unexpected(UninstallFailure{removed.error(), true});
  }
  return {};
}

std::expected<void, std::string> reinstall_app_owned_service(const fs::path& config_dir,
                                                             const SupervisionHost& host) {
  const std::string stable = bundled_daemon_path(host);
  if (auto owner =
          check_service_ownership(read_background_service_registration(host), config_dir.string(), stable)) {
    return std::unexpected(*owner);
  }
  return run_bundled_daemon_cli(kInstall, config_dir, host);
}

} // namespace zel::desktop
