#pragma once
// The journaled change of the managed `zel` copies and their ownership record:
// backups in a transaction directory under `cli-transactions`, a journal in
// the install record saved before every next step, and the recovery that
// finishes a committed transaction or rolls any other back. The caller holds
// the install-state lock throughout.

#include "zel/desktop/cli_install/cli_artifacts.hpp"
#include "zel/install_state/records.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zel::desktop {

using install_state::CliTransactionJournal;
using install_state::CliTransactionStage;
using install_state::DisplacedCliTarget;
using install_state::IntegrationInstallRecord;

inline constexpr std::string_view kTransactionsDir = "cli-transactions";

// `cli-transactions/<pid>-<nanos>-<counter>`, made new.
std::expected<std::filesystem::path, std::string>
create_cli_transaction_dir(const std::filesystem::path& state_dir);

// Copies the ownership record to `backup_path`; nothing when there was none.
std::expected<std::optional<std::filesystem::path>, std::string>
backup_cli_install_record(const std::filesystem::path& record_path, const std::filesystem::path& backup_path);

// Raises the revision (saturating) and writes the install record.
std::expected<void, std::string> save_install_state(const std::filesystem::path& state_dir,
                                                    IntegrationInstallRecord& record);

// "CLI transaction journal is missing" without a journal.
std::expected<void, std::string> advance_cli_journal_stage(const std::filesystem::path& state_dir,
                                                           IntegrationInstallRecord& record,
                                                           CliTransactionStage stage);

// Puts the tool at one managed place: a flushed 0755 copy, or a link.
std::expected<void, std::string> write_cli_artifact(bool copy, const std::filesystem::path& artifact,
                                                    const std::filesystem::path& source);
std::expected<void, std::string> verify_cli_artifact(bool copy, const std::filesystem::path& artifact,
                                                     const std::filesystem::path& source);

struct CliTransactionInputs {
  bool copy = true;
  std::filesystem::path hook;
  std::filesystem::path target;
  std::filesystem::path source;
  std::filesystem::path state_dir;
  std::optional<CliInstallRecord> previous_record;
  std::filesystem::path record_path;
  std::string version;
  std::filesystem::path path_dir;
  ArtifactBackup target_backup;
  std::optional<DisplacedCliTarget> displaced;
  bool may_replace_target = true;
};

// Runs the prepared journal in `record` forward to "committed"; on failure the
// journal stays at the stage reached.
std::expected<void, std::string> apply_cli_transaction(const CliTransactionInputs& inputs,
                                                       IntegrationInstallRecord& record);

// Finishes or rolls back the open transaction, if any.
std::expected<void, std::string> recover_cli_transaction(const std::filesystem::path& state_dir,
                                                         const std::filesystem::path& hook,
                                                         const std::filesystem::path& target);

std::expected<void, std::string> remove_transaction_backups(const CliTransactionJournal& journal,
                                                            const std::optional<ArtifactBackup>& keep);
std::expected<void, std::string> discard_displaced_backup(const std::filesystem::path& state_dir,
                                                          const ArtifactBackup& backup);
// Removes the directory holding `path` when it is empty; errors are ignored.
void remove_empty_parent_dir(const std::filesystem::path& path);

bool displaced_target_still_installed(const std::optional<DisplacedCliTarget>& displaced,
                                      const std::filesystem::path& target);
bool artifact_matches_backup(const std::filesystem::path& path, const ArtifactBackup& backup);

// "; rollback failed: {}" for an error, else "".
std::string rollback_failure_suffix(const std::optional<std::string>& error);

// `target`, else `pathDir`/zel, else nothing.
std::optional<std::filesystem::path> recorded_target_path(const CliInstallRecord& record);
CliArtifactState classify_recorded_target(const CliInstallRecord& record, const std::filesystem::path& path);

// Removes what a crash left under `cli-transactions`: transaction directories
// that neither the open journal nor the displaced command's backup refers to,
// and in the displaced backup's directory every file but that backup. Only
// entries named like transaction directories are touched, and only inside a
// real `cli-transactions` directory (a link there is left alone). The caller
// holds the install-state lock.
std::expected<void, std::string> remove_unreferenced_transaction_dirs(const std::filesystem::path& state_dir,
                                                                      const IntegrationInstallRecord& record);

// Test seam: called before and after every save of the install record by this
// module with the record being saved (a crash test ends the process there).
enum class InstallStateSave { Before, After };
void set_install_state_save_observer(
    std::function<void(InstallStateSave, const IntegrationInstallRecord&)> observer);

} // namespace zel::desktop
