#include "zel/desktop/cli_install/managed_cli.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/cli_install/cli_transaction.hpp"
#include "zel/desktop/cli_install/user_path_entry.hpp"
#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/install_state/store.hpp"
#include "zel/version.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;
using namespace cli_install;

namespace {

Failed failed(std::string reason) {
  return Failed{std::move(reason)};
}

// Deletes a transaction directory that never got its journal.
void drop_transaction_dir(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  remove_empty_parent_dir(dir);
}

// Steps 7 to 19 of the install, under the held lock.
CliInstall install_locked(const ManagedCliInputs& in, const fs::path& state_dir, const fs::path& bin_dir) {
  const fs::path target = bin_dir / kCliName;
  const fs::path hook = hook_anchor_path(state_dir);
  const fs::path record_path = install_state::cli_install_record_path(state_dir);
  const fs::path& source = *in.shipped_cli;

  if (auto recovered = recover_cli_transaction(state_dir, hook, target); !recovered)
    return failed(recovered.error());
  const auto previous = read_cli_install_record(record_path);
  auto loaded = install_state::read_integration_install_record(state_dir);
  if (!loaded) return failed(loaded.error().text());
  IntegrationInstallRecord record = std::move(*loaded);
  // A run killed before its first journal save, or after the clearing save,
  // leaves backups that no journal names.
  if (auto swept = remove_unreferenced_transaction_dirs(state_dir, record); !swept)
    log_warn("zel_desktop::cli_install", "could not remove abandoned CLI transaction backups",
             {{"reason", swept.error()}});

  const bool may_replace_target = (record.displaced_cli_target &&
                                   displaced_target_still_installed(record.displaced_cli_target, target)) ||
                                  classify_cli_artifact(target, previous, source, in.version,
                                                        CliArtifactRole::Target) != CliArtifactState::Foreign;

  auto dir = create_cli_transaction_dir(state_dir);
  if (!dir) return failed(dir.error());
  auto anchor_backup = backup_artifact(hook, *dir / "anchor.backup");
  if (!anchor_backup) return drop_transaction_dir(*dir), failed(anchor_backup.error());
  auto target_backup = backup_artifact(target, *dir / "target.backup");
  if (!target_backup) return drop_transaction_dir(*dir), failed(target_backup.error());
  auto record_backup = backup_cli_install_record(record_path, *dir / "cli-install-record.backup");
  if (!record_backup) return drop_transaction_dir(*dir), failed(record_backup.error());

  record.cli_journal = CliTransactionJournal{
      .stage = CliTransactionStage::Prepared,
      .transaction_dir = dir->string(),
      .anchor = *anchor_backup,
      .target = *target_backup,
      .previous_cli_record =
          *record_backup ? std::optional<std::string>((*record_backup)->string()) : std::nullopt};
  if (auto saved = save_install_state(state_dir, record); !saved)
    return drop_transaction_dir(*dir), failed(saved.error());

  const CliTransactionInputs inputs{.copy = true,
                                    .hook = hook,
                                    .target = target,
                                    .source = source,
                                    .state_dir = state_dir,
                                    .previous_record = previous,
                                    .record_path = record_path,
                                    .version = in.version,
                                    .path_dir = bin_dir,
                                    .target_backup = *target_backup,
                                    .displaced = record.displaced_cli_target,
                                    .may_replace_target = may_replace_target};
  if (auto applied = apply_cli_transaction(inputs, record); !applied) {
    auto rollback = recover_cli_transaction(state_dir, hook, target);
    return failed(
        applied.error() +
        rollback_failure_suffix(rollback ? std::nullopt : std::optional<std::string>(rollback.error())));
  }
  if (auto finished = recover_cli_transaction(state_dir, hook, target); !finished)
    return failed(finished.error());

  const UserPathOutcome path = ensure_cli_dir_on_user_path(bin_dir, in.environment);
  if (path == UserPathOutcome::Added && (!previous || !previous->path_entry_added)) {
    std::expected<void, std::string> recorded;
    if (auto committed = read_cli_install_record(record_path))
      recorded = record_path_entry_added(record_path, *committed);
    else
      recorded = std::unexpected(missing_committed_record_error());
    if (!recorded) {
      auto removed = in.environment.home ? update_user_path(*in.environment.home, bin_dir, true)
                                         : std::unexpected(std::string(kNoHomeText));
      if (removed) return failed(recorded.error());
      return failed(recorded.error() + "; Zel could not remove " + path_display_string(bin_dir) +
                    " from your user PATH, so it may remain after uninstall. Remove that entry manually: " +
                    removed.error());
    }
  }
  if (path == UserPathOutcome::NotAdded) return NeedsPathEntry{path_display_string(bin_dir)};
  return Repaired{path_display_string(target)};
}

// Steps 3 to 11 of the uninstall, under the held lock.
CliUninstall uninstall_locked(const InstallEnvironment& environment, const fs::path& state_dir) {
  const fs::path record_path = install_state::cli_install_record_path(state_dir);
  auto owner = read_cli_install_record(record_path);
  if (!owner) return NotInstalled{};
  auto loaded = install_state::read_integration_install_record(state_dir);
  if (!loaded) return failed(loaded.error().text());
  IntegrationInstallRecord record = std::move(*loaded);
  if (record.cli_journal) return failed("managed CLI transaction recovery is required before cleanup");

  const auto displaced = record.displaced_cli_target;
  std::optional<fs::path> terminal;
  if (displaced) terminal = recorded_target_path(*owner);
  const fs::path hook(owner->hook);
  std::optional<CliArtifactState> target_state;
  if (owner->target) target_state = classify_recorded_target(*owner, *owner->target);
  const CliArtifactState hook_state =
      classify_cli_artifact(hook, owner, owner->app_path, owner->version, CliArtifactRole::Hook);

  if (displaced && !terminal) return failed("displaced CLI target has no recorded terminal path");
  if (!displaced && target_state == CliArtifactState::Foreign)
    return NotOurs{path_display_string(*owner->target)};
  if (displaced && !displaced_target_still_installed(displaced, *terminal) &&
      !artifact_matches_backup(*terminal, displaced->backup))
    return NotOurs{path_display_string(*terminal)};
  if (hook_state == CliArtifactState::Foreign) return NotOurs{path_display_string(hook)};

  if (displaced) {
    if (!artifact_matches_backup(*terminal, displaced->backup))
      if (auto restored = restore_artifact_from_backup(*terminal, displaced->backup); !restored)
        return failed(restored.error());
    if (owner->target) {
      CliInstallRecord without = *owner;
      without.target.reset();
      without.target_sha256.reset();
      if (auto written = write_cli_install_record(record_path, without); !written)
        return failed(written.error());
    }
  } else if (owner->target && target_state) {
    if (auto removed = remove_file_tolerant(*owner->target); !removed) return failed(removed.error());
  }
  if (auto removed = remove_file_tolerant(hook); !removed) return failed(removed.error());
  if (owner->path_entry_added) {
    if (auto dir = recorded_path_dir(*owner)) {
      auto removed = environment.home
                         ? update_user_path(*environment.home, *dir, true)
                         : std::unexpected("could not update user PATH: " + std::string(kNoHomeText));
      if (!removed) return failed(removed.error());
    }
  }

  if (displaced) {
    record.displaced_cli_target.reset();
    auto saved = save_install_state(state_dir, record);
    auto reread = install_state::read_integration_install_record(state_dir);
    if (!saved) {
      if (!reread)
        return failed(saved.error() + "; reading durable cleanup state failed: " + reread.error().text());
      if (reread->displaced_cli_target) return failed(saved.error());
    } else {
      if (!reread) return failed("reading durable cleanup state failed: " + reread.error().text());
      if (reread->displaced_cli_target) return failed("displaced CLI cleanup did not commit");
    }
    if (auto discarded = discard_displaced_backup(state_dir, displaced->backup); !discarded)
      log_warn("zel_desktop::cli_install", "could not remove displaced CLI backup after restoration",
               {{"reason", discarded.error()}});
  }
  if (auto removed = remove_file_tolerant(record_path); !removed) return failed(removed.error());
  if (displaced) return Removed{path_display_string(*terminal)};
  return Removed{path_display_string(owner->target ? fs::path(*owner->target) : hook)};
}

} // namespace

ManagedCliInputs current_managed_cli_inputs() {
  return ManagedCliInputs{.shipped_cli = find_bundled_binary(kCliName, {"zel-desktop", "zeld"}),
                          .version = std::string(build_version()),
                          .environment = capture_install_environment()};
}

CliInstall install_managed_cli(const ManagedCliInputs& in) {
  if (!in.shipped_cli) return failed("bundled zel CLI not found next to the app");
  const auto state_dir = install_state_dir_from_environment(in.environment);
  if (!state_dir) return failed("install-state directory could not be resolved");
  const auto bin_dir = user_cli_bin_dir(in.environment);
  if (!bin_dir) return failed(std::string(kNoHomeText));
  auto lock = install_state::lock_integration_install_state(*state_dir);
  if (!lock) return failed(lock.error().text());
  CliInstall result = install_locked(in, *state_dir, *bin_dir);
  install_state::unlock_install_state(*lock);
  return result;
}

CliInstall install_managed_cli() {
  return install_managed_cli(current_managed_cli_inputs());
}

CliUninstall uninstall_managed_cli(const InstallEnvironment& environment) {
  const auto state_dir = install_state_dir_from_environment(environment);
  if (!state_dir) return failed("install-state directory could not be resolved");
  auto lock = install_state::lock_integration_install_state(*state_dir);
  if (!lock) return failed(lock.error().text());
  CliUninstall result = uninstall_locked(environment, *state_dir);
  install_state::unlock_install_state(*lock);
  return result;
}

CliUninstall uninstall_managed_cli() {
  return uninstall_managed_cli(capture_install_environment());
}

ManagedCliOutcome managed_cli_outcome(const CliInstall& install) {
  return std::visit(
      [](const auto& v) -> ManagedCliOutcome {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Linked> || std::is_same_v<V, Copied> ||
                      std::is_same_v<V, AlreadyOurs>)
          return ManagedCliReady{v.path, v.dir_on_path};
        else if constexpr (std::is_same_v<V, Repaired>)
          return ManagedCliReady{v.path, true};
        else if constexpr (std::is_same_v<V, Conflict>)
          return std::unexpected("Zel did not replace the command at " + v.existing);
        else if constexpr (std::is_same_v<V, NeedsPathEntry>)
          return ManagedCliReady{fs::path(v.dir) / kCliName, false};
        else
          return std::unexpected(v.reason);
      },
      static_cast<const CliInstall::variant&>(install));
}

ManagedCliOutcome maintain_managed_cli(const ManagedCliInputs& inputs) {
  return managed_cli_outcome(install_managed_cli(inputs));
}

ManagedCliOutcome maintain_managed_cli() {
  return maintain_managed_cli(current_managed_cli_inputs());
}

std::optional<setup::ManagedCliPaths> read_managed_cli_status(const InstallEnvironment& environment) {
  // The install's own rule: an empty variable does not count.
  const auto state_dir = install_state_dir_from_environment(environment);
  if (!state_dir) return std::nullopt;
  auto record = read_cli_install_record(install_state::cli_install_record_path(*state_dir));
  if (!record) return std::nullopt;
  setup::ManagedCliPaths paths{.hook = record->hook, .target = std::nullopt};
  if (record->target) paths.target = fs::path(*record->target);
  return paths;
}

std::optional<setup::ManagedCliPaths> read_managed_cli_status() {
  return read_managed_cli_status(capture_install_environment(false));
}

std::string describe_managed_cli_outcome(const ManagedCliOutcome& outcome) {
  if (!outcome) return "error: " + outcome.error();
  return "ok path=" + path_display_string(outcome->path) +
         " on_path=" + (outcome->on_path ? "true" : "false");
}

} // namespace zel::desktop
