// Handing the daemon over before an install, and putting it back after a
// failed one: what runs on the daemon endpoint and who supervises it, the
// decision for each situation, the handoff itself and the restore.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "zel/desktop/desktop_update/contracts.hpp"
#include "zel/desktop/desktop_update/eligibility.hpp"
#include "zel/desktop/desktop_update/marker.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"

namespace zel::desktop_update {

enum class DaemonPresence : std::uint8_t { Absent, Identified, Uninspectable };
enum class InstallUnitRelation : std::uint8_t { Inside, Outside, Unknown };

struct HandoffInspection {
  DesktopPackageKind platform = DesktopPackageKind::LinuxAppImage;
  DaemonPresence daemon = DaemonPresence::Absent;
  InstallUnitRelation install_unit = InstallUnitRelation::Unknown;
  SupervisorClass supervisor = SupervisorClass::None;
};

struct HandoffAction {
  enum class Kind : std::uint8_t {
    Ready,
    StopDaemon,
    StopDaemonRequired,
    SuspendServiceAndStop,
    WarnSharedDaemon,
    Supervised,
    Blocked
  };
  Kind kind = Kind::Ready;
  DesktopUpdateErrorCode code = DesktopUpdateErrorCode::HandoffFailed; // Blocked only
  bool operator==(const HandoffAction&) const = default;
};

std::string action_name(const HandoffAction& action); // "Ready", "Blocked(ForeignSupervisor)", ...
std::string_view presence_name(DaemonPresence presence);
std::string_view install_unit_name(InstallUnitRelation relation);

HandoffInspection inspect_update_handoff(DesktopPackageKind kind, const std::filesystem::path& config_dir,
                                         const std::filesystem::path& endpoint, const UpdateHost& host);
HandoffAction handoff_verdict_code(const HandoffInspection& inspection);
std::optional<DesktopUpdateError> handoff_block_error(const HandoffAction& action);

// The recovery a new marker owes for this inspection.
RecoveryAction snapshot_recovery(const HandoffInspection& inspection);

// Stops what must stop for `action`, moving `marker` (in Snapshot) along on
// disk; the marker ends in HandoffComplete on success.
std::expected<void, DesktopUpdateError>
apply_daemon_stop_outcome(const std::filesystem::path& config_dir, const std::filesystem::path& endpoint,
                          const HandoffAction& action, UpdateTransaction& marker, const UpdateHost& host);

// Puts back what the marker's recovery owes; the error text on failure.
std::expected<void, std::string> recover_daemon_after_update(const std::filesystem::path& config_dir,
                                                             const std::filesystem::path& endpoint,
                                                             const UpdateTransaction& marker,
                                                             const UpdateHost& host);

// The prepare step: what an install would do to the daemon, changing nothing.
HandoffResult prepare_desktop_update(const std::filesystem::path& config_dir,
                                     const std::filesystem::path& endpoint, const UpdateHost& host);

} // namespace zel::desktop_update
