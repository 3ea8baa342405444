#include "zel/desktop/desktop_update/handoff.hpp"

#include "log_fields.hpp"

#include <chrono>

#include "zel/desktop/supervision/daemon_autostart.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

namespace zel::desktop_update {

namespace fs = std::filesystem;
using desktop::LogLevel;

namespace {

constexpr std::string_view kHandoff = "zel_desktop::desktop_update::handoff";

fs::path canonical_or_given(const fs::path& path) {
  std::error_code ec;
  auto resolved = fs::canonical(path, ec);
  return ec ? path : resolved;
}

// Whether `path` lies under `root`, compared component by component.
bool starts_with_components(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue; // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::optional<fs::path> install_root(DesktopPackageKind kind, const UpdateHost& host) {
  switch (kind) {
  case DesktopPackageKind::Windows:
    if (host.executable && host.executable->has_parent_path()) return host.executable->parent_path();
    return std::nullopt;
  case DesktopPackageKind::Macos:
    if (!host.executable) return std::nullopt;
    for (fs::path p = *host.executable; !p.empty() && p != p.parent_path(); p = p.parent_path())
      if (p.extension() == ".app") return p;
    return std::nullopt;
  case DesktopPackageKind::LinuxAppImage: {
    auto dir = host.supervision.env ? host.supervision.env("APPDIR") : std::nullopt;
    if (!dir || dir->empty()) return std::nullopt;
    return fs::path(*dir);
  }
  }
  return std::nullopt;
}

DesktopUpdateError handoff_failed(std::string message) {
  return DesktopUpdateError{std::move(message), DesktopUpdateErrorCode::HandoffFailed};
}

} // namespace

std::string action_name(const HandoffAction& action) {
  switch (action.kind) {
  case HandoffAction::Kind::Ready:
    return "Ready";
  case HandoffAction::Kind::StopDaemon:
    return "StopDaemon";
  case HandoffAction::Kind::StopDaemonRequired:
    return "StopDaemonRequired";
  case HandoffAction::Kind::SuspendServiceAndStop:
    return "SuspendServiceAndStop";
  case HandoffAction::Kind::WarnSharedDaemon:
    return "WarnSharedDaemon";
  case HandoffAction::Kind::Supervised:
    return "Supervised";
  case HandoffAction::Kind::Blocked:
    return "Blocked(" + std::string(code_name(action.code)) + ")";
  }
  return "Ready";
}

std::string_view presence_name(DaemonPresence presence) {
  static constexpr std::string_view kNames[] = {"Absent", "Identified", "Uninspectable"};
  return kNames[static_cast<std::size_t>(presence)];
}

std::string_view install_unit_name(InstallUnitRelation relation) {
  static constexpr std::string_view kNames[] = {"Inside", "Outside", "Unknown"};
  return kNames[static_cast<std::size_t>(relation)];
}

HandoffInspection inspect_update_handoff(DesktopPackageKind kind, const fs::path& config_dir,
                                         const fs::path& endpoint, const UpdateHost& host) {
  HandoffInspection inspection{kind, DaemonPresence::Absent, InstallUnitRelation::Unknown,
                               SupervisorClass::None};
  const desktop::PingResult ping = desktop::ping_daemon(endpoint, host.waits);
  if (std::holds_alternative<desktop::PingUnanswered>(ping))
    inspection.daemon = DaemonPresence::Uninspectable;
  if (const auto* identity = std::get_if<desktop::DaemonIdentity>(&ping)) {
    inspection.daemon = DaemonPresence::Identified;
    if (identity->executable) {
      if (auto root = install_root(kind, host)) {
        const bool inside =
            starts_with_components(canonical_or_given(*identity->executable), canonical_or_given(*root));
        inspection.install_unit = inside ? InstallUnitRelation::Inside : InstallUnitRelation::Outside;
      }
    }
  }
  switch (desktop::background_service_install_state(config_dir, host.supervision)) {
  case desktop::ServiceInstallState::NotInstalled:
    inspection.supervisor = SupervisorClass::None;
    break;
  case desktop::ServiceInstallState::Ours:
    inspection.supervisor = SupervisorClass::AppOwned;
    break;
  case desktop::ServiceInstallState::Foreign:
    inspection.supervisor = SupervisorClass::Foreign;
    break;
  case desktop::ServiceInstallState::Unreadable:
    inspection.supervisor = SupervisorClass::Unknown;
    break;
  }
  return inspection;
}

HandoffAction handoff_verdict_code(const HandoffInspection& in) {
  using K = HandoffAction::Kind;
  if (in.supervisor == SupervisorClass::Foreign)
    return {K::Blocked, DesktopUpdateErrorCode::ForeignSupervisor};
  if (in.supervisor == SupervisorClass::Unknown) return {K::Blocked, DesktopUpdateErrorCode::HandoffFailed};
  const bool shared =
      in.daemon == DaemonPresence::Identified && in.install_unit == InstallUnitRelation::Outside;
  if (in.platform == DesktopPackageKind::Windows) {
    if (in.supervisor == SupervisorClass::AppOwned) return {K::SuspendServiceAndStop};
    if (in.daemon == DaemonPresence::Absent) return {K::Ready};
    return {shared ? K::WarnSharedDaemon : K::StopDaemonRequired};
  }
  if (in.supervisor == SupervisorClass::AppOwned) {
    if (in.platform == DesktopPackageKind::Macos) return {K::Supervised};
    return {K::Blocked, DesktopUpdateErrorCode::Unsupported};
  }
  if (in.daemon == DaemonPresence::Absent) return {K::Ready};
  return {shared ? K::WarnSharedDaemon : K::StopDaemon};
}

std::optional<DesktopUpdateError> handoff_block_error(const HandoffAction& action) {
  if (action.kind != HandoffAction::Kind::Blocked) return std::nullopt;
  std::string text = "The daemon handoff is blocked.";
  if (action.code == DesktopUpdateErrorCode::HandoffFailed)
    text = "The daemon supervisor could not be inspected safely. Retry after checking the daemon service.";
  else if (action.code == DesktopUpdateErrorCode::ForeignSupervisor)
    text = "A foreign daemon supervisor owns the zel socket. Run `zel daemon uninstall` from that install or "
           "switch "
           "the daemon to the app.";
  else if (action.code == DesktopUpdateErrorCode::Unsupported)
    text = "AppImage updates cannot manage a background service.";
  return DesktopUpdateError{std::move(text), action.code};
}

RecoveryAction snapshot_recovery(const HandoffInspection& inspection) {
  if (inspection.supervisor == SupervisorClass::AppOwned && inspection.platform == DesktopPackageKind::Macos)
    return RecoveryAction::ReloadAppOwnedService;
  if (inspection.supervisor == SupervisorClass::None && inspection.daemon != DaemonPresence::Absent)
    return RecoveryAction::RestartUnsupervisedDaemon;
  return RecoveryAction::None;
}

std::expected<void, DesktopUpdateError>
apply_daemon_stop_outcome(const fs::path& config_dir, const fs::path& endpoint, const HandoffAction& action,
                          UpdateTransaction& marker, const UpdateHost& host) {
  using K = HandoffAction::Kind;
  if (auto blocked = handoff_block_error(action)) return std::unexpected(*blocked);
  if (action.kind == K::SuspendServiceAndStop) {
    if (auto moved =
            advance_update_transaction(marker, config_dir, {TransactionPhase::Snapshot},
                                       TransactionPhase::ServiceSuspensionPending, RecoveryAction::None);
        !moved)
      return std::unexpected(handoff_failed(moved.error()));
    if (auto removed = desktop::uninstall_app_owned_service(config_dir, host.supervision); !removed) {
      std::string message = removed.error().text;
      if (!removed.error().tool_failed) {
        // Nothing was removed: the marker no longer owes the service.
        if (auto back =
                advance_update_transaction(marker, config_dir, {TransactionPhase::ServiceSuspensionPending},
                                           TransactionPhase::Snapshot, RecoveryAction::None);
            !back)
          message += "; could not clear the updater's service-suspension intent: " + back.error();
      }
      return std::unexpected(handoff_failed(std::move(message)));
    }
  }
  if (action.kind == K::StopDaemon || action.kind == K::StopDaemonRequired ||
      action.kind == K::SuspendServiceAndStop) {
    const desktop::StopOutcome outcome = desktop::stop_daemon(endpoint, host.waits);
    desktop::log_line(LogLevel::Info, kTransaction, "desktop update daemon stop outcome",
                      {{"outcome", std::string(desktop::stop_outcome_name(outcome))}});
    const bool still_there =
        outcome == desktop::StopOutcome::StillRunning || outcome == desktop::StopOutcome::Supervised;
    if (still_there && action.kind != K::StopDaemon)
      return std::unexpected(
          DesktopUpdateError{"The zel daemon is still running, so the updater cannot replace the install.",
                             DesktopUpdateErrorCode::DaemonStillRunning});
  }
  if (auto moved = advance_update_transaction(
          marker, config_dir, {TransactionPhase::Snapshot, TransactionPhase::ServiceSuspensionPending},
          TransactionPhase::HandoffComplete, marker.state.recovery());
      !moved)
    return std::unexpected(handoff_failed(moved.error()));
  return {};
}

std::expected<void, std::string> recover_daemon_after_update(const fs::path& config_dir,
                                                             const fs::path& endpoint,
                                                             const UpdateTransaction& marker,
                                                             const UpdateHost& host) {
  switch (marker.state.recovery()) {
  case RecoveryAction::None:
  case RecoveryAction::ReloadAppOwnedService:
    return {};
  case RecoveryAction::RestoreService:
    return desktop::reinstall_app_owned_service(config_dir, host.supervision);
  case RecoveryAction::RestartUnsupervisedDaemon: {
    const desktop::PingResult ping = desktop::ping_daemon(endpoint, host.waits);
    if (std::holds_alternative<desktop::PingNoDaemon>(ping))
      return desktop::spawn_bundled_daemon(config_dir, endpoint, host.supervision, host.waits);
    if (std::holds_alternative<desktop::PingUnanswered>(ping))
      desktop::log_line(
          LogLevel::Warn, kTransaction,
          "desktop update recovery found an occupied but uninspectable daemon endpoint; leaving it "
          "untouched",
          {{"socket", endpoint.string()}});
    return {};
  }
  }
  return {};
}

HandoffResult prepare_desktop_update(const fs::path& config_dir, const fs::path& endpoint,
                                     const UpdateHost& host) {
  const auto start = std::chrono::steady_clock::now();
  desktop::log_line(LogLevel::Info, kHandoff, "desktop update prepare started");
  const UpdaterEligibility eligibility = check_desktop_update_eligibility(config_dir, host);
  if (std::holds_alternative<EligibleDisabled>(eligibility)) {
    desktop::log_line(LogLevel::Info, kHandoff, "desktop update prepare completed",
                      {{"outcome", "disabled"}, {"elapsed_ms", ms_since(start)}});
    return handoff::Blocked{DesktopUpdateErrorCode::Disabled,
                            "In-app desktop updates are disabled for this build."};
  }
  if (const auto* unsupported = std::get_if<EligibleUnsupported>(&eligibility)) {
    desktop::log_line(LogLevel::Info, kHandoff, "desktop update prepare completed",
                      {{"outcome", "unsupported"}, {"elapsed_ms", ms_since(start)}});
    return handoff::Blocked{DesktopUpdateErrorCode::Unsupported, unsupported->reason};
  }
  const auto& ready = std::get<EligibleReady>(eligibility);
  const HandoffInspection inspection = inspect_update_handoff(ready.package_kind, config_dir, endpoint, host);
  const HandoffAction action = handoff_verdict_code(inspection);
  desktop::log_line(LogLevel::Info, kHandoff, "desktop update prepare completed",
                    {{"platform", std::string(package_kind_debug(inspection.platform))},
                     {"daemon", std::string(presence_name(inspection.daemon))},
                     {"supervisor", std::string(supervisor_name(inspection.supervisor))},
                     {"install_unit", std::string(install_unit_name(inspection.install_unit))},
                     {"action", action_name(action)},
                     {"elapsed_ms", ms_since(start)}});
  switch (action.kind) {
  case HandoffAction::Kind::Ready:
    return handoff::Ready{};
  case HandoffAction::Kind::Supervised:
    return handoff::Supervised{"The app-owned background service will reload after restart."};
  case HandoffAction::Kind::Blocked: {
    auto blocked = handoff_block_error(action);
    return handoff::Blocked{blocked->code, blocked->message};
  }
  default:
    return handoff::Warned{"Installing restarts the shared zel daemon. In-flight agent turns may stop."};
  }
}

} // namespace zel::desktop_update
