#pragma once
// Brings the local daemon into a usable state for one configuration directory:
// keeps a daemon of the build version, replaces an unsupervised one of another
// version with the app's own `zeld` (only when that really is of the build
// version), leaves a daemon under the background service alone, and starts
// one when none runs. Blocking; never fails (failures are folded into the
// outcome and the log).

#include <filesystem>
#include <string>
#include <string_view>

#include "zel/desktop/records/daemon_health.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"
#include "zel/desktop/supervision/service_registration.hpp"

namespace zel::desktop {

enum class DaemonAvailability { Available, Unavailable, Unknown };
enum class DaemonSupervision { BackgroundService, Unsupervised, Unknown };
enum class DaemonStartupOutcome { Ready, Started, Foreign, Deferred, Failed, BlockedByUpdate };

// The texts of the launch analytics event ("available", "background_service", "blocked_by_update", ...).
std::string_view availability_text(DaemonAvailability value);
std::string_view supervision_text(DaemonSupervision value);
std::string_view startup_outcome_text(DaemonStartupOutcome value);

struct EnsureOutcome {
  DaemonHealth health;
  DaemonAvailability availability = DaemonAvailability::Unknown;
  DaemonSupervision supervision = DaemonSupervision::Unknown;
  DaemonStartupOutcome outcome = DaemonStartupOutcome::Failed;
  bool operator==(const EnsureOutcome&) const = default;
};

// The version the app's `zeld` prints for "--version", trimmed; nothing when
// it cannot run, fails, prints non-UTF-8 or only white space.
std::optional<std::string> candidate_daemon_version(const std::filesystem::path& program);

EnsureOutcome ensure_running(const std::filesystem::path& config_dir, const std::filesystem::path& endpoint,
                             const SupervisionHost& host = process_supervision_host(),
                             const DaemonWaits& waits = {});

// The body of the start_daemon command: ensure_running, then (unless a
// foreign daemon stays) wait for a daemon to answer. The error is the
// sentence the page shows.
std::expected<DaemonHealth, std::string>
start_daemon_blocking(const std::filesystem::path& config_dir, const std::filesystem::path& endpoint,
                      const SupervisionHost& host = process_supervision_host(),
                      const DaemonWaits& waits = {});

} // namespace zel::desktop
