#pragma once
// Background autostart: the daemon as a background service that outlives the
// desktop. The desktop never registers the service itself; it runs the
// command-line tool `zel` beside the executable ("zel daemon install
// --allow-bundled", "zel daemon uninstall") and judges the outcome, after
// checking that the registration it would touch is this app's.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/desktop/records/autostart_records.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"
#include "zel/desktop/supervision/service_registration.hpp"
#include "zel/platform/process.hpp"

namespace zel::desktop {

// The refusal text when running from an AppImage (APPIMAGE or APPDIR set).
std::optional<std::string> appimage_autostart_refusal(const EnvLookup& env);

// The background-service class of the start-up analytics event: 2 when running
// from an AppImage, else 0 with this application's background service
// installed, else 1.
std::uint8_t background_service_class(const std::filesystem::path& config_dir, const SupervisionHost& host);

// Runs "zel daemon <args>" with ZEL_CONFIG_DIR set; nothing on success, else
// the tool's error output, or a text naming the run.
std::expected<void, std::string>
run_bundled_daemon_cli(const std::vector<std::string>& args, const std::filesystem::path& config_dir,
                       const SupervisionHost& host,
                       std::chrono::milliseconds limit = std::chrono::seconds(25));
// What one such run came to: a failed wait ("failed to wait on " + label +
// ": " + error), the time-out, or the exit, its output read as UTF-8 with
// replacement.
std::expected<void, std::string> daemon_cli_outcome(const std::string& label, const platform::ProgramRun& run,
                                                    std::chrono::milliseconds limit);

// Nothing when the registration may be changed by this app, else the reason.
std::optional<std::string> check_service_ownership(const ServiceRegistrationRead& read,
                                                   std::string_view config_dir,
                                                   std::string_view stable_daemon_path);

DaemonAutostart set_daemon_autostart_blocking(bool enabled, const std::filesystem::path& config_dir,
                                              const std::filesystem::path& endpoint,
                                              const SupervisionHost& host = process_supervision_host(),
                                              const DaemonWaits& waits = {});
DaemonAutostart reload_daemon_autostart_blocking(const std::filesystem::path& config_dir,
                                                 const SupervisionHost& host = process_supervision_host());
DaemonAutostartStatus daemon_autostart_status(const std::filesystem::path& config_dir,
                                              const SupervisionHost& host = process_supervision_host());

// Reinstalls a service whose registered program is an app bundle's daemon
// other than the current one. Only logs.
void restage_stale_service(const std::optional<std::string>& registered_program,
                           const std::filesystem::path& app_daemon, const std::filesystem::path& config_dir,
                           const SupervisionHost& host);

// Around a desktop update: removes and reinstalls the app-owned service.
struct UninstallFailure {
  std::string text;
  bool tool_failed = false; // the tool ran and failed
};
std::expected<void, UninstallFailure>
uninstall_app_owned_service(const std::filesystem::path& config_dir,
                            const SupervisionHost& host = process_supervision_host());
std::expected<void, std::string>
reinstall_app_owned_service(const std::filesystem::path& config_dir,
                            const SupervisionHost& host = process_supervision_host());

} // namespace zel::desktop
