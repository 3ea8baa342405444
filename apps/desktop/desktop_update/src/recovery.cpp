#include "zel/desktop/desktop_update/recovery.hpp"

#include <chrono>

#include "zel/desktop/desktop_update/handoff.hpp"
#include "zel/desktop/supervision/daemon_autostart.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/json/writer.hpp"
#include "zel/semver.hpp"

namespace zel::desktop_update {

namespace fs = std::filesystem;
using desktop::LogLevel;

namespace {

constexpr std::string_view kTarget = "zel_desktop::desktop_update::recovery";

// A running build at or past the target counts as applied.
bool at_least_target(const std::string& current, const std::string& target) {
  auto a = parse_semver(current), b = parse_semver(target);
  if (a && b) return compare_semver(*a, *b) >= 0;
  return current == target;
}

UpdateRecoveryVerdict pre_apply_restore(const fs::path& config_dir, const fs::path& endpoint,
                                        const UpdateTransaction& record, const UpdateHost& host) {
  desktop::log_line(LogLevel::Warn, kTarget, "recovering interrupted pre-apply desktop update",
                    {{"target_version", record.target_version}});
  if (auto restored = recover_daemon_after_update(config_dir, endpoint, record, host); !restored)
    return verdict::Failed{record.target_version,
                           "desktop update pre-apply recovery failed: " + restored.error()};
  if (auto cleared = clear_update_transaction_marker(config_dir); !cleared)
    return verdict::Failed{record.target_version,
                           "desktop update recovery could not clear marker: " + cleared.error()};
  return verdict::PreApplyRestored{record.target_version};
}

UpdateRecoveryVerdict applied_completion(const fs::path& config_dir, const UpdateTransaction& record,
                                         const UpdateHost& host) {
  desktop::log_line(LogLevel::Info, kTarget,
                    "desktop update apply completed before restart; restoring runtime state",
                    {{"target_version", record.target_version}, {"current_version", host.build.version}});
  auto done = reload_app_owned_service_after_update(record.state.recovery(), config_dir, host);
  if (done) done = clear_update_transaction_marker(config_dir);
  if (!done)
    return verdict::Failed{record.target_version,
                           "could not finish runtime recovery after the desktop update: " + done.error()};
  return verdict::AppliedRecoveryCompleted{record.target_version};
}

UpdateRecoveryVerdict post_apply_failure(const fs::path& config_dir, UpdateTransaction record,
                                         const UpdateHost& host) {
  if (auto moved = advance_update_transaction(record, config_dir, {TransactionPhase::ApplyStarted},
                                              TransactionPhase::PostApplyFailed, record.state.recovery());
      !moved)
    return verdict::Failed{record.target_version,
                           "could not record post-apply update failure: " + moved.error()};
  desktop::log_line(LogLevel::Error, kTarget,
                    "desktop update stopped after apply began; manual reinstall or forward-fix required",
                    {{"target_version", record.target_version}, {"current_version", host.build.version}});
  return verdict::PostApplyFailureRecorded{record.target_version, host.build.version};
}

} // namespace

std::string verdict_text(const UpdateRecoveryVerdict& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, verdict::NoTransaction>)
          return "NoTransaction";
        else if constexpr (std::is_same_v<T, verdict::PreApplyRestored>)
          return "PreApplyRestored { target_version: " + json::quoted(x.target_version) + " }";
        else if constexpr (std::is_same_v<T, verdict::AppliedRecoveryCompleted>)
          return "AppliedRecoveryCompleted { target_version: " + json::quoted(x.target_version) + " }";
        else if constexpr (std::is_same_v<T, verdict::PostApplyFailureRecorded>)
          return "PostApplyFailureRecorded { target_version: " + json::quoted(x.target_version) +
                 ", current_version: " + json::quoted(x.current_version) + " }";
        else if constexpr (std::is_same_v<T, verdict::ManualRecoveryRequired>)
          return "ManualRecoveryRequired { target_version: " + json::quoted(x.target_version) + " }";
        else if constexpr (std::is_same_v<T, verdict::Blocked>)
          return "Blocked { error: " + json::quoted(marker_error_text(x.error)) + " }";
        else
          return "Failed { target_version: " + json::quoted(x.target_version) +
                 ", message: " + json::quoted(x.message) + " }";
      },
      v);
}

bool verdict_blocks_startup(const UpdateRecoveryVerdict& v) {
  return std::holds_alternative<verdict::Blocked>(v) || std::holds_alternative<verdict::Failed>(v);
}

std::expected<void, std::string> reload_app_owned_service_after_update(RecoveryAction recovery,
                                                                       const fs::path& config_dir,
                                                                       const UpdateHost& host) {
  switch (recovery) {
  case RecoveryAction::None:
  case RecoveryAction::RestartUnsupervisedDaemon:
    return {};
  case RecoveryAction::RestoreService:
    return desktop::reinstall_app_owned_service(config_dir, host.supervision);
  case RecoveryAction::ReloadAppOwnedService: {
    desktop::log_line(LogLevel::Info, kTarget, "reloading app-owned daemon service after desktop update");
    auto outcome = desktop::reload_daemon_autostart_blocking(config_dir, host.supervision);
    if (const auto* failed = std::get_if<desktop::AutostartFailed>(&outcome))
      return std::unexpected(failed->reason);
    return {};
  }
  }
  return {};
}

UpdateRecoveryVerdict recover_desktop_update(const fs::path& config_dir, const fs::path& endpoint,
                                             const UpdateHost& host) {
  const auto start = std::chrono::steady_clock::now();
  desktop::log_line(LogLevel::Info, kTarget, "desktop update transaction recovery started");
  UpdateRecoveryVerdict result = verdict::NoTransaction{};
  auto read = read_update_transaction_file(config_dir);
  if (!read) {
    result = verdict::Blocked{read.error()};
  } else if (*read) {
    const UpdateTransaction& record = **read;
    switch (record.state.phase) {
    case TransactionPhase::Snapshot:
    case TransactionPhase::ServiceSuspensionPending:
    case TransactionPhase::HandoffComplete:
      result = pre_apply_restore(config_dir, endpoint, record, host);
      break;
    case TransactionPhase::ApplyStarted:
      result = at_least_target(host.build.version, record.target_version)
                   ? applied_completion(config_dir, record, host)
                   : post_apply_failure(config_dir, record, host);
      break;
    case TransactionPhase::PostApplyFailed:
      desktop::log_line(
          LogLevel::Error, kTarget,
          "previous desktop update failed after apply began; manual reinstall or forward-fix required",
          {{"target_version", record.target_version}});
      result = verdict::ManualRecoveryRequired{record.target_version};
      break;
    }
  }
  const std::string elapsed = std::to_string(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
          .count());
  if (const auto* blocked = std::get_if<verdict::Blocked>(&result))
    desktop::log_line(LogLevel::Error, kTarget, "desktop update transaction recovery blocked",
                      {{"error", marker_error_text(blocked->error)}, {"elapsed_ms", elapsed}});
  else if (const auto* failed = std::get_if<verdict::Failed>(&result))
    desktop::log_line(LogLevel::Error, kTarget, "desktop update transaction recovery failed",
                      {{"message", failed->message}, {"elapsed_ms", elapsed}});
  else
    desktop::log_line(LogLevel::Info, kTarget, "desktop update transaction recovery completed",
                      {{"outcome", verdict_text(result)}, {"elapsed_ms", elapsed}});
  return result;
}

} // namespace zel::desktop_update
