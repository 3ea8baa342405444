#pragma once
// Moving an unreadable store aside: the files of the store are renamed under a
// quarantine name ("product-analytics.db.corrupt-<ms>") through the recovery
// journal, so that a crash at any step is finished by the next open; old
// quarantine generations beyond the newest three are pruned. Nothing here takes
// a lock: callers hold the bootstrap lock and the exclusive store lock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/analytics_local/error.hpp"
#include "zel/analytics_local/journal.hpp"

namespace zel::analytics_local {

inline constexpr std::string_view store_file_name = "product-analytics.db";
inline constexpr std::string_view journal_file_name = "product-analytics.recovery-pending.json";

struct RecoveryOutcome {
  RecoveryMarker recovery;                   // the last journal entry's marker
  std::vector<std::filesystem::path> moved;  // quarantined paths this run moved files to
  std::vector<std::filesystem::path> pruned; // old quarantined files this run deleted
};

// Milliseconds since the Unix epoch; 0 before it, saturating at the int64 maximum.
std::int64_t now_epoch_ms();

Result<RecoveryOutcome> quarantine_store(const std::filesystem::path& config_dir, std::string_view reason);
Result<std::optional<RecoveryOutcome>> quarantine_store_files(const std::filesystem::path& config_dir);
Result<std::optional<PendingRecoveryJournal>> read_recovery_journal(const std::filesystem::path& config_dir);
Result<void> write_recovery_journal(const std::filesystem::path& config_dir,
                                    const PendingRecoveryJournal& journal);
Result<void> adopt_legacy_markers(PendingRecoveryJournal& journal, const std::filesystem::path& config_dir);
// Checks one journal entry's suffix and name ("/" in the name is refused) and
// builds the quarantined path.
Result<std::filesystem::path> quarantine_path(const std::filesystem::path& config_dir, std::string_view name,
                                              std::string_view suffix);
std::vector<std::string> present_store_files(const std::filesystem::path& config_dir);

} // namespace zel::analytics_local
