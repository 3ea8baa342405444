// The update transaction marker: the one durable record of an install in
// progress ("desktop-update-transaction.json" in the configuration
// directory). The install writes it before touching the daemon and moves it
// forward; the next start reads it, puts back what it owes and removes it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

#include "zel/desktop/desktop_update/contracts.hpp"

namespace zel::desktop_update {

inline constexpr std::string_view kMarkerFileName = "desktop-update-transaction.json";

// What must be put back for the daemon once the update is over or given up.
enum class RecoveryAction { None, RestartUnsupervisedDaemon, RestoreService, ReloadAppOwnedService };
std::string_view recovery_name(RecoveryAction action); // "none", "restartUnsupervisedDaemon", ...

enum class TransactionPhase {
  Snapshot,
  ServiceSuspensionPending,
  HandoffComplete,
  ApplyStarted,
  PostApplyFailed
};
std::string_view phase_name(TransactionPhase phase); // "snapshot", "serviceSuspensionPending", ...

// Who supervised the daemon; also a field of the legacy marker.
enum class SupervisorClass { None, AppOwned, Foreign, Unknown };
std::string_view supervisor_name(SupervisorClass supervisor);

struct TransactionState {
  TransactionPhase phase = TransactionPhase::Snapshot;
  RecoveryAction stored = RecoveryAction::None; // not kept for ServiceSuspensionPending
  // A suspended service is owed back whatever is stored beside it.
  RecoveryAction recovery() const {
    return phase == TransactionPhase::ServiceSuspensionPending ? RecoveryAction::RestoreService : stored;
  }
};

struct UpdateTransaction {
  std::uint32_t schema_version = 1;
  std::string target_version;
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
  TransactionState state;
  std::uint64_t created_at = 0; // epoch milliseconds
};

struct MarkerUnreadable {
  std::string message;
};
struct MarkerCorrupt {
  std::string message;
};
struct MarkerUnsupportedSchema {
  std::uint32_t expected = 1;
  std::uint64_t found = 0;
};
using TransactionMarkerError = std::variant<MarkerUnreadable, MarkerCorrupt, MarkerUnsupportedSchema>;
std::string marker_error_text(const TransactionMarkerError& error);

// A new record in Snapshot, stamped with the current time.
UpdateTransaction new_update_transaction(std::string target_version, DesktopUpdateSurface surface,
                                         DesktopUpdateRing ring, RecoveryAction recovery);

// The marker's two-space indented document.
std::string marker_document(const UpdateTransaction& record);

// A marker write: Failed (nothing changed) or CommittedNotDurable (the file
// stands but its durability is unconfirmed); the text is the writer's.
struct MarkerWriteError {
  bool committed = false;
  std::string text;
};
std::expected<void, MarkerWriteError> write_update_transaction_marker(const std::filesystem::path& config_dir,
                                                                      const UpdateTransaction& record);

// Nothing when there is no marker; a legacy marker comes back converted.
std::expected<std::optional<UpdateTransaction>, TransactionMarkerError>
read_update_transaction_file(const std::filesystem::path& config_dir);
// The same for a document already in memory.
std::expected<UpdateTransaction, TransactionMarkerError> parse_update_transaction(std::string_view text);

// Moves `record` to `next` when its phase is one of `allowed`, writing the
// marker first; a write that committed without durability still fails but
// leaves `record` moved.
std::expected<void, std::string> advance_update_transaction(UpdateTransaction& record,
                                                            const std::filesystem::path& config_dir,
                                                            std::initializer_list<TransactionPhase> allowed,
                                                            TransactionPhase next, RecoveryAction recovery);
std::expected<void, std::string> advance_to_apply_started(UpdateTransaction& record,
                                                          const std::filesystem::path& config_dir);

// Removing a marker that is not there succeeds.
std::expected<void, std::string> clear_update_transaction_marker(const std::filesystem::path& config_dir);

} // namespace zel::desktop_update
