#include "zel/desktop/cli_install/managed_cli.hpp"

#include "zel/desktop/cli_install/cli_transaction.hpp"
#include "zel/desktop/cli_install/user_path_entry.hpp"
#include "zel/install_state/store.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace zel::desktop {
namespace {

namespace fs = std::filesystem;
using namespace cli_install;
using install_state::read_integration_install_record;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void write(const fs::path& p, const std::string& bytes, mode_t mode = 0644) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(p.c_str(), mode);
}
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A temporary HOME and install-state directory, and the stand-in `zel` as the
// shipped tool of build "0.4.0".
class ManagedCli : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-managed-cli-XXXXXX";
    root_ = ::mkdtemp(pattern);
    home_ = root_ / "home";
    state_ = root_ / "state";
    fs::create_directories(home_);
    shipped_ = root_ / "app" / "zel";
    fs::create_directories(shipped_.parent_path());
    fs::copy_file(fs::path(ZEL_BIN_DIR) / "zel", shipped_);
    inputs_.shipped_cli = shipped_;
    inputs_.version = "0.4.0";
    inputs_.environment =
        InstallEnvironment{.home = home_.string(),
                           .xdg_data_home = std::nullopt,
                           .install_state_dir_override = state_.string(),
                           .persistent_path = setup::PersistentPath{"/usr/bin:/bin", false}};
  }
  void TearDown() override {
    set_install_state_save_observer({});
    fs::remove_all(root_);
  }
  fs::path target() const { return home_ / ".local" / "bin" / "zel"; }
  fs::path hook() const { return state_ / "bin" / "zel"; }
  fs::path record_path() const { return state_ / "cli-install.json"; }
  std::optional<CliInstallRecord> record() const { return read_cli_install_record(record_path()); }
  install_state::IntegrationInstallRecord state_record() const {
    return *read_integration_install_record(state_);
  }
  bool no_transactions() const { return !fs::exists(state_ / "cli-transactions"); }
  // A new shipped build: other bytes, other version.
  void ship(const std::string& bytes, const std::string& version) {
    write(shipped_, bytes, 0755);
    inputs_.version = version;
  }

  fs::path root_, home_, state_, shipped_;
  ManagedCliInputs inputs_;
};

TEST_F(ManagedCli, FirstInstallPlacesBothCopiesRecordsThemAndAddsThePathEntry) {
  const std::string profile = "# my profile\nexport FOO='bar'\numask 022";
  write(home_ / ".profile", profile);
  auto installed = install_managed_cli(inputs_);
  ASSERT_EQ(installed, CliInstall(Repaired{target().string()}));
  EXPECT_EQ(read(target()), read(shipped_));
  EXPECT_EQ(read(hook()), read(shipped_));
  EXPECT_EQ(mode_of(target()), 0755u);
  auto owned = record();
  ASSERT_TRUE(owned);
  EXPECT_EQ(owned->target, target().string());
  EXPECT_EQ(owned->hook, hook().string());
  EXPECT_EQ(owned->app_path, shipped_.string());
  EXPECT_EQ(owned->version, "0.4.0");
  EXPECT_EQ(owned->target_sha256, sha256_file_hex(shipped_));
  EXPECT_TRUE(owned->path_entry_added);
  EXPECT_EQ(owned->path_dir, (home_ / ".local" / "bin").string());
  EXPECT_NE(read(home_ / ".profile").find(".local/bin"), std::string::npos);
  const auto state = state_record();
  EXPECT_FALSE(state.cli_journal);
  EXPECT_EQ(state.install_record_revision, 6u); // prepared, four stages, cleared
  EXPECT_TRUE(no_transactions());

  // The next start after an update replaces both copies; the claim stays.
  ship("#!/bin/sh\necho zel 0.5.0\n", "0.5.0");
  auto maintained = maintain_managed_cli(inputs_);
  ASSERT_TRUE(maintained) << maintained.error();
  EXPECT_EQ(*maintained, (ManagedCliReady{target(), true}));
  EXPECT_EQ(read(target()), "#!/bin/sh\necho zel 0.5.0\n");
  EXPECT_EQ(read(hook()), "#!/bin/sh\necho zel 0.5.0\n");
  EXPECT_EQ(record()->version, "0.5.0");
  EXPECT_TRUE(record()->path_entry_added);
  EXPECT_FALSE(state_record().displaced_cli_target);

  // A deleted managed copy comes back.
  fs::remove(target());
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  EXPECT_EQ(read(target()), read(shipped_));

  // Uninstall takes both copies, the record and our PATH block.
  auto removed = uninstall_managed_cli(inputs_.environment);
  EXPECT_EQ(removed, CliUninstall(Removed{target().string()}));
  EXPECT_FALSE(fs::exists(target()));
  EXPECT_FALSE(fs::exists(hook()));
  EXPECT_FALSE(fs::exists(record_path()));
  EXPECT_EQ(read(home_ / ".profile"), profile);
  EXPECT_EQ(uninstall_managed_cli(inputs_.environment), CliUninstall(NotInstalled{}));
}

TEST_F(ManagedCli, ForeignCommandIsDisplacedAndPutBackWithItsMode) {
  write(target(), "foreign zel\n", 0750);
  ASSERT_EQ(install_managed_cli(inputs_), CliInstall(Repaired{target().string()}));
  const auto displaced = state_record().displaced_cli_target;
  ASSERT_TRUE(displaced);
  EXPECT_EQ(displaced->backup.kind, ArtifactBackupKind::Regular);
  EXPECT_EQ(displaced->backup.unix_mode, 0750u);
  EXPECT_EQ(fs::path(displaced->backup.path).filename(), "target.backup");
  EXPECT_EQ(read(displaced->backup.path), "foreign zel\n");
  EXPECT_FALSE(fs::exists(fs::path(displaced->backup.path).parent_path() / "anchor.backup"));
  EXPECT_EQ(displaced->installed_sha256, sha256_file_hex(shipped_));

  // A second start keeps the displaced command and refreshes what stands over it.
  ship("#!/bin/sh\necho 0.5.0\n", "0.5.0");
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  EXPECT_EQ(state_record().displaced_cli_target->backup, displaced->backup);
  EXPECT_EQ(state_record().displaced_cli_target->installed_sha256, sha256_file_hex(shipped_));

  EXPECT_EQ(uninstall_managed_cli(inputs_.environment), CliUninstall(Removed{target().string()}));
  EXPECT_EQ(read(target()), "foreign zel\n");
  EXPECT_EQ(mode_of(target()), 0750u);
  EXPECT_FALSE(state_record().displaced_cli_target);
  EXPECT_TRUE(no_transactions());
  EXPECT_FALSE(fs::exists(record_path()));
}

TEST_F(ManagedCli, UninstallRefusesWhatItDoesNotOwnAndAPendingJournal) {
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  write(target(), "the user's own zel\n", 0755);
  EXPECT_EQ(uninstall_managed_cli(inputs_.environment), CliUninstall(NotOurs{target().string()}));
  EXPECT_EQ(read(target()), "the user's own zel\n");
  EXPECT_TRUE(fs::exists(hook()));

  auto state = state_record();
  state.cli_journal = install_state::CliTransactionJournal{};
  ASSERT_TRUE(install_state::write_integration_install_record(state_, state));
  EXPECT_EQ(uninstall_managed_cli(inputs_.environment),
            CliUninstall(Failed{"managed CLI transaction recovery is required before cleanup"}));
}

TEST_F(ManagedCli, PathEntryAlreadyThereIsNeitherClaimedNorRemoved) {
  const fs::path bin = home_ / ".local" / "bin";
  inputs_.environment.persistent_path = setup::PersistentPath{"/usr/bin:" + bin.string() + "/", false};
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  EXPECT_FALSE(record()->path_entry_added);
  EXPECT_FALSE(fs::exists(home_ / ".profile"));
  // Only in this process's own PATH: a new shell would not have it.
  inputs_.environment.persistent_path->from_process_environment = true;
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  EXPECT_TRUE(record()->path_entry_added);

  // No profile can be written: the copies stand, the PATH entry is still needed.
  fs::remove(record_path());
  fs::remove(home_ / ".profile");
  fs::create_directory(home_ / ".profile");
  EXPECT_EQ(install_managed_cli(inputs_), CliInstall(NeedsPathEntry{bin.string()}));
  EXPECT_EQ(maintain_managed_cli(inputs_), ManagedCliOutcome(ManagedCliReady{bin / "zel", false}));
  EXPECT_FALSE(record()->path_entry_added);
}

TEST_F(ManagedCli, FailuresBeforeTheJournalLeaveNoTrace) {
  inputs_.shipped_cli.reset();
  EXPECT_EQ(install_managed_cli(inputs_), CliInstall(Failed{"bundled zel CLI not found next to the app"}));
  inputs_.shipped_cli = shipped_;
  auto no_home = inputs_;
  no_home.environment.home.reset();
  EXPECT_EQ(install_managed_cli(no_home), CliInstall(Failed{"HOME is not set"}));

  fs::create_directories(target());
  EXPECT_EQ(install_managed_cli(inputs_),
            CliInstall(Failed{"unsupported CLI artifact type at " + target().string()}));
  EXPECT_TRUE(no_transactions());
  EXPECT_FALSE(state_record().cli_journal);
  EXPECT_EQ(state_record().install_record_revision, 0u);
  fs::remove(target());

  auto lock = install_state::lock_integration_install_state(state_);
  ASSERT_TRUE(lock);
  EXPECT_EQ(maintain_managed_cli(inputs_),
            ManagedCliOutcome(std::unexpected("integration operation is busy")));
  EXPECT_FALSE(fs::exists(hook()));
}

TEST_F(ManagedCli, StatusReadsTheRecordWithTheInstallsDirectoryRule) {
  EXPECT_FALSE(read_managed_cli_status(inputs_.environment));
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  auto status = read_managed_cli_status(inputs_.environment);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->hook, hook());
  EXPECT_EQ(status->target, target());

  // An empty override does not count: the default place is read, as the install writes it.
  auto empty = inputs_.environment;
  empty.install_state_dir_override = "";
  empty.xdg_data_home = (root_ / "xdg").string();
  EXPECT_FALSE(read_managed_cli_status(empty));
  write(root_ / "xdg" / "zel" / "cli-install.json",
        R"({"hook":"/h","kind":"copy","appPath":"/a","version":"1"})");
  status = read_managed_cli_status(empty);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->hook, "/h");
  EXPECT_FALSE(status->target);

  write(root_ / "xdg" / "zel" / "cli-install.json", "{damaged");
  EXPECT_FALSE(read_managed_cli_status(empty));
}

// A place around a save of the install record where a run can be killed.
using KillPoint = bool (*)(InstallStateSave, const install_state::IntegrationInstallRecord&);

// Runs the install in a child that ends at the first save matching `point`, as kill -9 would.
void crash_at(std::function<bool(InstallStateSave, const install_state::IntegrationInstallRecord&)> point,
              const ManagedCliInputs& inputs) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    set_install_state_save_observer(
        [point](InstallStateSave when, const install_state::IntegrationInstallRecord& record) {
          if (point(when, record)) ::_exit(0);
        });
    (void)install_managed_cli(inputs);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the install never reached the kill point";
}

// Ends the install right after the journal reached `stage` was saved.
void crash_after(CliTransactionStage stage, const ManagedCliInputs& inputs) {
  crash_at(
      [stage](InstallStateSave when, const install_state::IntegrationInstallRecord& record) {
        return when == InstallStateSave::After && record.cli_journal && record.cli_journal->stage == stage;
      },
      inputs);
}

// The two places that leave backups no journal names: after the backups are
// made but before the first journal save, and after the save that clears it.
constexpr KillPoint kBeforeFirstJournal =
    +[](InstallStateSave when, const install_state::IntegrationInstallRecord& r) {
      return when == InstallStateSave::Before && r.cli_journal &&
             r.cli_journal->stage == CliTransactionStage::Prepared;
    };
constexpr KillPoint kAfterClearingSave =
    +[](InstallStateSave when, const install_state::IntegrationInstallRecord& r) {
      return when == InstallStateSave::After && !r.cli_journal;
    };

// The entries of `cli-transactions` and of each directory in it.
std::vector<std::string> transaction_files(const fs::path& state) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(state / "cli-transactions", ec), end; !ec && it != end;
       it.increment(ec))
    out.push_back(fs::relative(it->path(), state / "cli-transactions").string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ManagedCli, BackupsOfAKilledRunThatNoJournalNamesGoAtTheNextStart) {
  for (KillPoint point : {kBeforeFirstJournal, kAfterClearingSave}) {
    SCOPED_TRACE(point == kBeforeFirstJournal ? "before the first journal save" : "after the clearing save");
    fs::remove_all(state_);
    fs::remove_all(home_ / ".local");
    ship("#!/bin/sh\necho zel 0.4.0\n", "0.4.0");
    ASSERT_TRUE(maintain_managed_cli(inputs_));
    ship("#!/bin/sh\necho zel 0.5.0\n", "0.5.0");

    crash_at(point, inputs_);
    EXPECT_FALSE(state_record().cli_journal);
    const auto left = transaction_files(state_);
    ASSERT_EQ(left.size(), 4u); // the directory and its three backups
    EXPECT_TRUE(left[1].ends_with("/anchor.backup")) << left[1];
    // Not ours to judge: an entry that is no transaction directory stays.
    write(state_ / "cli-transactions" / "notes", "kept");

    ASSERT_TRUE(maintain_managed_cli(inputs_));
    EXPECT_EQ(transaction_files(state_), std::vector<std::string>{"notes"});
    EXPECT_EQ(read(target()), "#!/bin/sh\necho zel 0.5.0\n");
  }

  // A displaced command's backup outlives its transaction: the rest of its
  // directory goes, the backup stays until the uninstall puts it back.
  fs::remove_all(state_);
  fs::remove_all(home_ / ".local");
  write(target(), "foreign zel\n", 0750);
  write(hook(), "an older anchor\n", 0755);
  crash_at(kAfterClearingSave, inputs_);
  const auto displaced = state_record().displaced_cli_target;
  ASSERT_TRUE(displaced);
  const std::string dir = fs::path(displaced->backup.path).parent_path().filename().string();
  EXPECT_EQ(transaction_files(state_),
            (std::vector<std::string>{dir, dir + "/anchor.backup", dir + "/target.backup"}));
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  EXPECT_EQ(transaction_files(state_), (std::vector<std::string>{dir, dir + "/target.backup"}));
  EXPECT_EQ(uninstall_managed_cli(inputs_.environment), CliUninstall(Removed{target().string()}));
  EXPECT_EQ(read(target()), "foreign zel\n");
  EXPECT_TRUE(no_transactions());
}

TEST_F(ManagedCli, RecoveryAfterACrashAtEveryStage) {
  for (auto stage :
       {CliTransactionStage::Prepared, CliTransactionStage::AnchorWritten, CliTransactionStage::TargetWritten,
        CliTransactionStage::Verified, CliTransactionStage::Committed}) {
    SCOPED_TRACE(static_cast<int>(stage));
    fs::remove_all(state_);
    fs::remove_all(home_ / ".local");
    ship("#!/bin/sh\necho zel 0.4.0\n", "0.4.0");
    ASSERT_TRUE(maintain_managed_cli(inputs_));
    const auto old_record = read(record_path());
    ship("#!/bin/sh\necho zel 0.5.0\n", "0.5.0");

    crash_after(stage, inputs_);
    const auto journal = state_record().cli_journal;
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->stage, stage);
    EXPECT_TRUE(fs::exists(journal->transaction_dir));
    EXPECT_EQ(uninstall_managed_cli(inputs_.environment),
              CliUninstall(Failed{"managed CLI transaction recovery is required before cleanup"}));

    ASSERT_TRUE(recover_cli_transaction(state_, hook(), target()));
    const std::string expected = stage == CliTransactionStage::Committed ? "0.5.0" : "0.4.0";
    EXPECT_EQ(read(target()), "#!/bin/sh\necho zel " + expected + "\n");
    EXPECT_EQ(read(hook()), "#!/bin/sh\necho zel " + expected + "\n");
    if (stage != CliTransactionStage::Committed) {
      EXPECT_EQ(read(record_path()), old_record);
    }
    EXPECT_EQ(record()->version, expected);
    EXPECT_FALSE(state_record().cli_journal);
    EXPECT_TRUE(no_transactions());

    // A fresh maintenance after the crash brings the new build in.
    crash_after(stage, inputs_);
    ASSERT_TRUE(maintain_managed_cli(inputs_));
    EXPECT_EQ(read(target()), "#!/bin/sh\necho zel 0.5.0\n");
    EXPECT_EQ(record()->version, "0.5.0");
    EXPECT_TRUE(no_transactions());
  }
}

TEST_F(ManagedCli, CommittedRecoveryReportsAMissingRecordAndStillCloses) {
  ASSERT_TRUE(maintain_managed_cli(inputs_));
  ship("#!/bin/sh\necho 0.5.0\n", "0.5.0");
  crash_after(CliTransactionStage::Committed, inputs_);
  fs::remove(record_path());
  auto recovered = recover_cli_transaction(state_, hook(), target());
  ASSERT_FALSE(recovered);
  EXPECT_EQ(recovered.error(), "committed CLI transaction has no ownership record");
  EXPECT_FALSE(state_record().cli_journal);
  EXPECT_TRUE(no_transactions());
}

TEST(ManagedCliOutcomes, EachInstallResultInTheIntegrationViewsForm) {
  const std::pair<CliInstall, ManagedCliOutcome> cases[] = {
      {Linked{"/b/zel", false}, ManagedCliReady{"/b/zel", false}},
      {Copied{"/b/zel", "0.4.0", true}, ManagedCliReady{"/b/zel", true}},
      {AlreadyOurs{"/b/zel", true}, ManagedCliReady{"/b/zel", true}},
      {Repaired{"/b/zel"}, ManagedCliReady{"/b/zel", true}},
      {NeedsPathEntry{"/b"}, ManagedCliReady{"/b/zel", false}},
      {Conflict{"/usr/local/bin/zel", "9.9.9"},
       std::unexpected("Zel did not replace the command at /usr/local/bin/zel")},
      {Failed{"integration operation is busy"}, std::unexpected("integration operation is busy")},
  };
  for (const auto& [install, outcome] : cases)
    EXPECT_EQ(managed_cli_outcome(install), outcome);
}

TEST(CliArtifacts, VerdictsBackupsAndRestores) {
  char pattern[] = "/tmp/zel-cli-artifacts-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  // Removed however the test ends (an ASSERT returns early).
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> cleanup(
      &root, [](const fs::path* dir) { fs::remove_all(*dir); });
  const fs::path shipped = root / "app" / "zel", path = root / "bin" / "zel";
  write(shipped, "zel build", 0755);
  write(path, "zel build", 0755);
  const auto hash = sha256_file_hex(shipped);
  EXPECT_EQ(hash->size(), 64u);
  CliInstallRecord record{.target = path.string(),
                          .hook = (root / "hook").string(),
                          .kind = CliInstallKind::Copy,
                          .app_path = shipped.string(),
                          .version = "0.4.0",
                          .target_sha256 = hash,
                          .hook_sha256 = std::nullopt,
                          .path_entry_added = false,
                          .path_dir = std::nullopt};
  auto verdict = [&](std::string_view version, const std::optional<CliInstallRecord>& r = std::nullopt) {
    return classify_cli_artifact(path, r, shipped, version, CliArtifactRole::Target);
  };
  EXPECT_EQ(verdict("0.4.0", record), CliArtifactState::Current);
  EXPECT_EQ(verdict("0.5.0", record), CliArtifactState::Stale);
  EXPECT_EQ(verdict("0.4.0"), CliArtifactState::Foreign);
  auto no_target = record;
  no_target.target.reset();
  EXPECT_EQ(verdict("0.4.0", no_target), CliArtifactState::Foreign);
  write(path, "zel buile", 0755);
  EXPECT_EQ(verdict("0.4.0", record), CliArtifactState::Foreign);
  fs::remove(path);
  EXPECT_EQ(verdict("0.4.0", record), CliArtifactState::Missing);
  fs::create_symlink(shipped, path);
  EXPECT_EQ(verdict("0.4.0"), CliArtifactState::Current); // a link to the shipped tool, anywhere
  fs::remove(path);
  fs::create_symlink(root / "elsewhere", path);
  EXPECT_EQ(verdict("0.4.0", record), CliArtifactState::Stale);
  EXPECT_EQ(verdict("0.4.0"), CliArtifactState::Foreign);

  // A link is kept as its target; a regular file as a verified copy with its mode.
  auto link = backup_artifact(path, root / "link.backup");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->kind, ArtifactBackupKind::Symlink);
  EXPECT_EQ(link->symlink_target, (root / "elsewhere").string());
  fs::remove(path);
  write(path, "mine", 0700);
  auto copy = backup_artifact(path, root / "copy.backup");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->unix_mode, 0700u);
  EXPECT_TRUE(artifact_matches_backup(path, *copy));
  ::chmod(path.c_str(), 0755);
  EXPECT_FALSE(artifact_matches_backup(path, *copy));
  write(root / "copy.backup", "altered");
  auto refused = restore_artifact_from_backup(path, *copy);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "backup " + (root / "copy.backup").string() + " failed hash verification");
  EXPECT_EQ(read(path), "mine");
  ASSERT_TRUE(restore_artifact_from_backup(path, *link));
  EXPECT_TRUE(artifact_matches_backup(path, *link));
  ArtifactBackup missing;
  ASSERT_TRUE(restore_artifact_from_backup(path, missing));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_TRUE(remove_file_tolerant(path));
  EXPECT_FALSE(sha256_file_hex(path));

  // Two transactions of one process never share a directory.
  auto a = create_cli_transaction_dir(root), b = create_cli_transaction_dir(root);
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
}

} // namespace
} // namespace zel::desktop
