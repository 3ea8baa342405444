// Start-up recovery: settles whatever the update marker records before the
// desktop starts the daemon or touches the command-line tool.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <variant>

#include "zel/desktop/desktop_update/marker.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"

namespace zel::desktop_update {

namespace verdict {
struct NoTransaction {};
struct PreApplyRestored {
  std::string target_version;
};
struct AppliedRecoveryCompleted {
  std::string target_version;
};
struct PostApplyFailureRecorded {
  std::string target_version, current_version;
};
struct ManualRecoveryRequired {
  std::string target_version;
};
struct Blocked {
  TransactionMarkerError error;
};
struct Failed {
  std::string target_version, message;
};
} // namespace verdict

using UpdateRecoveryVerdict =
    std::variant<verdict::NoTransaction, verdict::PreApplyRestored, verdict::AppliedRecoveryCompleted,
                 verdict::PostApplyFailureRecorded, verdict::ManualRecoveryRequired, verdict::Blocked,
                 verdict::Failed>;

// The variant name, with its fields in braces: `Failed { target_version: "0.5.0", message: "..." }`.
std::string verdict_text(const UpdateRecoveryVerdict& verdict);
// Blocked and Failed leave the recovery unresolved.
bool verdict_blocks_startup(const UpdateRecoveryVerdict& verdict);

UpdateRecoveryVerdict recover_desktop_update(const std::filesystem::path& config_dir,
                                             const std::filesystem::path& endpoint, const UpdateHost& host);

// Puts the background service back after an applied update.
std::expected<void, std::string>
reload_app_owned_service_after_update(RecoveryAction recovery, const std::filesystem::path& config_dir,
                                      const UpdateHost& host);

} // namespace zel::desktop_update
