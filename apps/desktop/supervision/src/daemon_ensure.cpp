#include "zel/desktop/supervision/daemon_ensure.hpp"

#include "zel/desktop/supervision/daemon_autostart.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/platform/process.hpp"
#include "zel/service/registration.hpp"
#include "zel/version.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEnsureTarget = "zel_desktop::daemon";

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

std::string task_debug(const ScheduledTask& task) {
  return "ScheduledTask { name: \"" + task.name +
         "\", program: " + (task.program ? "Some(\"" + *task.program + "\")" : std::string("None")) + " }";
}

EnsureOutcome with(DaemonHealth health, DaemonAvailability availability, DaemonStartupOutcome outcome) {
  return {std::move(health), availability, DaemonSupervision::Unsupervised, outcome};
}

EnsureOutcome launched_or_failed(const fs::path& program, const fs::path& config_dir, std::string_view ours) {
  if (launch_daemon_process(program, config_dir, ours)) {
    return with(HealthHealthy{}, DaemonAvailability::Unknown, DaemonStartupOutcome::Started);
  }
  return with(HealthHealthy{}, DaemonAvailability::Unavailable, DaemonStartupOutcome::Failed);
}

EnsureOutcome decide(const fs::path& config_dir, const fs::path& endpoint, const DaemonWaits& waits,
                     const fs::path& app_daemon, const std::optional<ScheduledTask>& task) {
  const std::string ours(build_version());
  PingResult ping = ping_daemon(endpoint, waits);

  if (auto* running = std::get_if<DaemonIdentity>(&ping)) {
    const std::string& v = running->version;
    if (v == ours) {
      log_line(LogLevel::Info, kEnsureTarget, "daemon already running (version matches)",
               {{"version", ours}});
      return with(HealthHealthy{}, DaemonAvailability::Available, DaemonStartupOutcome::Ready);
    }
    if (task) {
      log_line(
          LogLevel::Warn, kEnsureTarget,
          "a different-version daemon is running under an external supervisor — connecting as-is; run `zel "
          "daemon uninstall` and relaunch zel",
          {{"running", v}, {"ours", ours}});
      return with(HealthForeignDaemon{v}, DaemonAvailability::Available, DaemonStartupOutcome::Foreign);
    }
    auto candidate = candidate_daemon_version(app_daemon);
    if (candidate != ours) {
      log_line(LogLevel::Warn, kEnsureTarget,
               "daemon version drift, but no matching zeld to replace it with — leaving the running daemon "
               "(the tray "
               "shows the red drift face)",
               {{"running", v}, {"ours", ours}, {"candidate", candidate.value_or("None")}});
      return with(HealthHealthy{}, DaemonAvailability::Available, DaemonStartupOutcome::Foreign);
    }
    log_line(LogLevel::Warn, kEnsureTarget,
             "daemon version drift — stopping the stale daemon and spawning our bundled one",
             {{"running", v}, {"ours", ours}});
    request_daemon_shutdown(endpoint, waits);
    if (!wait_for_endpoint_release(endpoint, waits)) {
      return with(HealthHealthy{}, DaemonAvailability::Unavailable, DaemonStartupOutcome::Failed);
    }
    return launched_or_failed(app_daemon, config_dir, ours);
  }

  if (!task) return launched_or_failed(app_daemon, config_dir, ours);

  log_line(
      LogLevel::Info, kEnsureTarget,
      "external supervisor owns this config dir but the socket is not up yet — waiting for it to bind (not "
      "spawning a competing daemon)");
  auto started = platform::run_program("systemctl", {"--user", "start", service::unit_file_name()});
  if (!started || started->exit_code != 0) {
    log_line(LogLevel::Warn, kEnsureTarget,
             "systemctl --user start did not start the zel unit — waiting anyway");
  }
  wait_for_daemon_identity(endpoint, waits);
  PingResult again = ping_daemon(endpoint, waits);
  auto* identity = std::get_if<DaemonIdentity>(&again);
  if (!identity) {
    log_line(
        LogLevel::Warn, kEnsureTarget,
        "supervised daemon still not listening after waiting — leaving it to the supervisor (not spawning)");
    return with(HealthHealthy{}, DaemonAvailability::Unavailable, DaemonStartupOutcome::Deferred);
  }
  if (identity->version == ours) {
    log_line(LogLevel::Info, kEnsureTarget, "supervised daemon came up (version matches)",
             {{"version", ours}});
    return with(HealthHealthy{}, DaemonAvailability::Available, DaemonStartupOutcome::Ready);
  }
  log_line(
      LogLevel::Warn, kEnsureTarget,
      "supervised daemon came up at a different version — connecting as-is; run `zel daemon uninstall` and "
      "relaunch zel",
      {{"running", identity->version}, {"ours", ours}});
  return with(HealthForeignDaemon{identity->version}, DaemonAvailability::Available,
              DaemonStartupOutcome::Foreign);
}

} // namespace

std::string_view availability_text(DaemonAvailability value) {
  switch (value) {
  case DaemonAvailability::Available:
    return "available";
  case DaemonAvailability::Unavailable:
    return "unavailable";
  case DaemonAvailability::Unknown:
    return "unknown";
  }
  return "unknown";
}

std::string_view supervision_text(DaemonSupervision value) {
  switch (value) {
  case DaemonSupervision::BackgroundService:
    return "background_service";
  case DaemonSupervision::Unsupervised:
    return "unsupervised";
  case DaemonSupervision::Unknown:
    return "unknown";
  }
  return "unknown";
}

std::string_view startup_outcome_text(DaemonStartupOutcome value) {
  switch (value) {
  case DaemonStartupOutcome::Ready:
    return "ready";
  case DaemonStartupOutcome::Started:
    return "started";
  case DaemonStartupOutcome::Foreign:
    return "foreign";
  case DaemonStartupOutcome::Deferred:
    return "deferred";
  case DaemonStartupOutcome::Failed:
    return "failed";
  case DaemonStartupOutcome::BlockedByUpdate:
    return "blocked_by_update";
  }
  return "failed";
}

std::optional<std::string> candidate_daemon_version(const fs::path& program) {
  auto run = platform::run_program(program, {"--version"});
  if (!run || run->exit_code != 0 || !valid_utf8(run->out)) return std::nullopt;
  auto trimmed = service::trim_unicode_space(run->out);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

EnsureOutcome ensure_running(const fs::path& config_dir, const fs::path& endpoint,
                             const SupervisionHost& host, const DaemonWaits& waits) {
  const fs::path app_daemon = app_daemon_path(host);
  auto task = read_supervised_daemon_task(config_dir, host);
  if (task) {
    log_line(LogLevel::Info, kEnsureTarget, "zeld is owned by an external supervisor (zel daemon install)",
             {{"sup", task_debug(*task)}});
    restage_stale_service(task->program, app_daemon, config_dir, host);
  } else if (auto registered = registered_daemon_for_config_dir(config_dir, host)) {
    restage_stale_service(*registered, app_daemon, config_dir, host);
  }
  EnsureOutcome outcome = decide(config_dir, endpoint, waits, app_daemon, task);
  outcome.supervision = task ? DaemonSupervision::BackgroundService : DaemonSupervision::Unsupervised;
  return outcome;
}

std::expected<DaemonHealth, std::string> start_daemon_blocking(const fs::path& config_dir,
                                                               const fs::path& endpoint,
                                                               const SupervisionHost& host,
                                                               const DaemonWaits& waits) {
  EnsureOutcome outcome = ensure_running(config_dir, endpoint, host, waits);
  if (!std::holds_alternative<HealthForeignDaemon>(outcome.health) &&
      !wait_for_daemon_identity(endpoint, waits)) {
    return std::unexpected(std::string(kDaemonStartFailed));
  }
  return outcome.health;
}

} // namespace zel::desktop
