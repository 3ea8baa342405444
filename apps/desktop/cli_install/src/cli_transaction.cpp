#include "zel/desktop/cli_install/cli_transaction.hpp"

#include "zel/desktop/cli_install/cli_layout.hpp"
#include "zel/install_state/store.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/setup/cli.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kArtifactMode = 0755;
std::atomic<std::uint64_t> transaction_counter{0};

std::mutex observer_mutex;
using SaveObserver = std::function<void(InstallStateSave, const IntegrationInstallRecord&)>;
SaveObserver& observer_slot() {
  static SaveObserver observer;
  return observer;
}

void notify_save(InstallStateSave when, const IntegrationInstallRecord& record) {
  SaveObserver observer;
  {
    std::lock_guard lock(observer_mutex);
    observer = observer_slot();
  }
  if (observer) observer(when, record);
}

// `<pid>-<nanos>-<counter>`: three runs of decimal digits.
bool transaction_dir_name(const std::string& name) {
  int runs = 0;
  bool digit = false;
  for (char c : name) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '-' && digit && runs < 2) {
      ++runs;
      digit = false;
    } else {
      return false;
    }
  }
  return digit && runs == 2;
}

// Whether `path` lies inside `dir`, component by component.
bool inside(const fs::path& path, const fs::path& dir) {
  auto p = path.begin();
  for (const auto& part : dir) {
    if (part.empty() || part == ".") continue;
    while (p != path.end() && (p->empty() || *p == "."))
      ++p;
    if (p == path.end() || *p != part) return false;
    ++p;
  }
  return true;
}

std::expected<void, std::string> restore_record_bytes(const fs::path& record_path, const fs::path& backup) {
  std::ifstream in(backup, std::ios::binary);
  if (!in) return std::unexpected("reading " + path_display_string(backup) + ": " + std::strerror(errno));
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::unexpected("reading " + path_display_string(backup) + " failed");
  const fs::path parent = record_path.parent_path();
  if (parent.empty())
    return std::unexpected("record path has no parent: " + path_display_string(record_path));
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return std::unexpected(ec.message());
  auto replaced = platform::replace_file_contents(record_path, bytes.str(), ".tmp", "");
  if (!replaced) return std::unexpected(replaced.error().code.message());
  return {};
}

std::expected<void, std::string> close_journal(const fs::path& state_dir, IntegrationInstallRecord& record,
                                               const CliTransactionJournal& journal) {
  record.cli_journal.reset();
  if (auto saved = save_install_state(state_dir, record); !saved) return saved;
  std::optional<ArtifactBackup> keep;
  if (record.displaced_cli_target) keep = record.displaced_cli_target->backup;
  return remove_transaction_backups(journal, keep);
}

} // namespace

void set_install_state_save_observer(SaveObserver observer) {
  std::lock_guard lock(observer_mutex);
  observer_slot() = std::move(observer);
}

std::expected<fs::path, std::string> create_cli_transaction_dir(const fs::path& state_dir) {
  const fs::path parent = state_dir / kTransactionsDir;
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return std::unexpected(ec.message());
  const std::uint64_t counter = transaction_counter.fetch_add(1);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  if (nanos < 0) return std::unexpected(std::string("the clock is before 1970"));
  const fs::path dir =
      parent / (std::to_string(::getpid()) + "-" + std::to_string(nanos) + "-" + std::to_string(counter));
  if (::mkdir(dir.c_str(), 0777) != 0) return std::unexpected(std::string(std::strerror(errno)));
  return dir;
}

std::expected<std::optional<fs::path>, std::string> backup_cli_install_record(const fs::path& record_path,
                                                                              const fs::path& backup_path) {
  struct stat st {};
  if (::lstat(record_path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<fs::path>();
    return std::unexpected("reading " + path_display_string(record_path) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode))
    return std::unexpected("unsupported CLI ownership record type at " + path_display_string(record_path));
  std::error_code ec;
  fs::copy_file(record_path, backup_path, fs::copy_options::overwrite_existing, ec);
  if (ec) return std::unexpected("backing up " + path_display_string(record_path) + ": " + ec.message());
  if (auto flushed = flush_file_to_disk(backup_path); !flushed)
    return std::unexpected("syncing backup " + path_display_string(backup_path) + ": " + flushed.error());
  return std::optional<fs::path>(backup_path);
}

std::expected<void, std::string> save_install_state(const fs::path& state_dir,
                                                    IntegrationInstallRecord& record) {
  if (record.install_record_revision < UINT64_MAX) ++record.install_record_revision;
  notify_save(InstallStateSave::Before, record);
  if (auto written = install_state::write_integration_install_record(state_dir, record); !written)
    return std::unexpected(written.error().text());
  notify_save(InstallStateSave::After, record);
  return {};
}

std::expected<void, std::string> advance_cli_journal_stage(const fs::path& state_dir,
                                                           IntegrationInstallRecord& record,
                                                           CliTransactionStage stage) {
  if (!record.cli_journal) return std::unexpected(std::string("CLI transaction journal is missing"));
  record.cli_journal->stage = stage;
  return save_install_state(state_dir, record);
}

std::expected<void, std::string> write_cli_artifact(bool copy, const fs::path& artifact,
                                                    const fs::path& source) {
  std::error_code ec;
  if (artifact.has_parent_path()) {
    fs::create_directories(artifact.parent_path(), ec);
    if (ec) return std::unexpected(ec.message());
  }
  if (auto removed = remove_file_tolerant(artifact); !removed) return removed;
  if (copy) {
    if (auto copied = copy_flushed(source, artifact, kArtifactMode); !copied) return copied;
  } else if (auto linked = create_cli_symlink(artifact, source); !linked) {
    return linked;
  }
  return require_parent(artifact);
}

namespace {

// `source_hash`: the source's hash, taken once per transaction in copy mode.
std::expected<void, std::string> verify_against(bool copy, const fs::path& artifact, const fs::path& source,
                                                const std::optional<std::string>& source_hash) {
  bool ok = false;
  if (copy) {
    ok = source_hash && sha256_file_hex(artifact) == source_hash;
  } else {
    std::error_code ec;
    const fs::path link = fs::read_symlink(artifact, ec);
    ok = !ec && setup::same_path_components(link, source) && fs::exists(source, ec);
  }
  if (!ok) return std::unexpected("managed CLI verification failed at " + path_display_string(artifact));
  return {};
}

} // namespace

std::expected<void, std::string> verify_cli_artifact(bool copy, const fs::path& artifact,
                                                     const fs::path& source) {
  return verify_against(copy, artifact, source, copy ? sha256_file_hex(source) : std::nullopt);
}

std::expected<void, std::string> apply_cli_transaction(const CliTransactionInputs& in,
                                                       IntegrationInstallRecord& record) {
  auto advance = [&](CliTransactionStage stage) {
    return advance_cli_journal_stage(in.state_dir, record, stage);
  };
  if (auto w = write_cli_artifact(in.copy, in.hook, in.source); !w) return w;
  if (auto s = advance(CliTransactionStage::AnchorWritten); !s) return s;
  if (auto w = write_cli_artifact(in.copy, in.target, in.source); !w) return w;
  if (auto s = advance(CliTransactionStage::TargetWritten); !s) return s;
  // The shipped tool is hashed once: both verified copies hold exactly its bytes,
  // so its hash is theirs too (a 20 MiB tool is otherwise read six more times).
  const std::optional<std::string> source_hash = sha256_file_hex(in.source);
  if (auto v = verify_against(in.copy, in.hook, in.source, source_hash); !v) return v;
  if (auto v = verify_against(in.copy, in.target, in.source, source_hash); !v) return v;
  if (auto s = advance(CliTransactionStage::Verified); !s) return s;

  const std::optional<std::string> target_hash = source_hash, hook_hash = source_hash;
  CliInstallRecord next{.target = in.target.string(),
                        .hook = in.hook.string(),
                        .kind = in.copy ? CliInstallKind::Copy : CliInstallKind::Symlink,
                        .app_path = in.source.string(),
                        .version = in.version,
                        .target_sha256 = target_hash,
                        .hook_sha256 = hook_hash,
                        .path_entry_added = in.previous_record && in.previous_record->path_entry_added,
                        .path_dir = in.path_dir.string()};
  if (auto w = write_cli_install_record(in.record_path, next); !w) return w;

  std::optional<std::string> installed_sha = in.copy ? target_hash : std::nullopt;
  std::optional<std::string> installed_link =
      in.copy ? std::nullopt : std::optional<std::string>(in.source.string());
  std::optional<DisplacedCliTarget> displaced;
  if (!in.may_replace_target && in.target_backup.kind != ArtifactBackupKind::Missing) {
    displaced = DisplacedCliTarget{in.target_backup, installed_sha, installed_link};
  } else if (in.displaced) {
    displaced = DisplacedCliTarget{in.displaced->backup, installed_sha, installed_link};
  }
  record.displaced_cli_target = std::move(displaced);
  return advance(CliTransactionStage::Committed);
}

std::expected<void, std::string> recover_cli_transaction(const fs::path& state_dir, const fs::path& hook,
                                                         const fs::path& target) {
  auto loaded = install_state::read_integration_install_record(state_dir);
  if (!loaded) return std::unexpected(loaded.error().text());
  IntegrationInstallRecord record = std::move(*loaded);
  if (!record.cli_journal) return {};
  const CliTransactionJournal journal = *record.cli_journal;
  const fs::path record_path = install_state::cli_install_record_path(state_dir);

  if (journal.stage == CliTransactionStage::Committed) {
    std::optional<std::string> finding;
    const auto owner = read_cli_install_record(record_path);
    if (!owner) {
      finding = "committed CLI transaction has no ownership record";
    } else if (!setup::same_path_components(owner->hook, hook) || !owner->target ||
               !setup::same_path_components(*owner->target, target)) {
      finding = "committed CLI ownership record has unexpected artifact paths";
    } else if (classify_cli_artifact(hook, owner, owner->app_path, owner->version, CliArtifactRole::Hook) !=
                   CliArtifactState::Current ||
               classify_recorded_target(*owner, target) != CliArtifactState::Current) {
      finding = "committed CLI artifacts did not pass ownership verification";
    }
    if (auto closed = close_journal(state_dir, record, journal); !closed) return closed;
    if (finding) return std::unexpected(*finding);
    return {};
  }

  if (auto r = restore_artifact_from_backup(target, journal.target); !r) return r;
  if (auto r = restore_artifact_from_backup(hook, journal.anchor); !r) return r;
  if (!journal.previous_cli_record) {
    if (auto r = remove_file_tolerant(record_path); !r) return r;
  } else if (auto r = restore_record_bytes(record_path, *journal.previous_cli_record); !r) {
    return r;
  }
  return close_journal(state_dir, record, journal);
}

std::expected<void, std::string> remove_transaction_backups(const CliTransactionJournal& journal,
                                                            const std::optional<ArtifactBackup>& keep) {
  const fs::path dir(journal.transaction_dir);
  std::vector<fs::path> files{journal.anchor.path, journal.target.path};
  if (journal.previous_cli_record) files.emplace_back(*journal.previous_cli_record);
  for (const auto& file : files) {
    if (!inside(file, dir)) continue;
    if (keep && keep->kind == ArtifactBackupKind::Regular && setup::same_path_components(file, keep->path))
      continue;
    if (auto removed = remove_file_tolerant(file); !removed) return removed;
  }
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::unexpected(ec.message());
  if (it != fs::directory_iterator()) return {};
  fs::remove(dir, ec);
  if (ec) return std::unexpected(ec.message());
  if (auto parent = require_parent(dir); !parent) return parent;
  remove_empty_parent_dir(dir);
  return {};
}

std::expected<void, std::string> discard_displaced_backup(const fs::path& state_dir,
                                                          const ArtifactBackup& backup) {
  const fs::path file(backup.path);
  if (backup.kind == ArtifactBackupKind::Regular)
    if (auto removed = remove_file_tolerant(file); !removed) return removed;
  const fs::path dir = file.parent_path();
  if (!inside(dir, state_dir / kTransactionsDir) ||
      setup::same_path_components(dir, state_dir / kTransactionsDir))
    return {};
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec || it != fs::directory_iterator()) return {};
  fs::remove(dir, ec);
  if (ec) return std::unexpected(ec.message());
  remove_empty_parent_dir(dir);
  return {};
}

std::expected<void, std::string>
remove_unreferenced_transaction_dirs(const fs::path& state_dir, const IntegrationInstallRecord& record) {
  const fs::path parent = state_dir / kTransactionsDir;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(parent, ec))) return {};
  // Compared by name: every transaction directory is made in this folder, and
  // a path recorded through another spelling of the state directory must
  // still keep what it names.
  std::optional<fs::path> journal_dir, displaced_dir, displaced_file;
  if (record.cli_journal) journal_dir = fs::path(record.cli_journal->transaction_dir).filename();
  if (record.displaced_cli_target) {
    const fs::path backup(record.displaced_cli_target->backup.path);
    displaced_dir = backup.parent_path().filename();
    displaced_file = backup.filename();
  }

  std::vector<fs::path> doomed;
  const fs::directory_iterator end;
  for (fs::directory_iterator it(parent, ec); !ec && it != end; it.increment(ec)) {
    const fs::path dir = it->path();
    const fs::path name = dir.filename();
    if (!transaction_dir_name(name.string()) || name == journal_dir) continue;
    if (name != displaced_dir) {
      doomed.push_back(dir);
      continue;
    }
    // The displaced command's backup outlives its transaction; nothing else there does.
    std::error_code list_ec;
    if (!fs::is_directory(it->symlink_status(list_ec))) continue;
    for (fs::directory_iterator in(dir, list_ec); !list_ec && in != end; in.increment(list_ec))
      if (in->path().filename() != displaced_file) doomed.push_back(in->path());
    if (list_ec) return std::unexpected(list_ec.message());
  }
  if (ec) return std::unexpected(ec.message());
  for (const auto& path : doomed) {
    fs::remove_all(path, ec);
    if (ec) return std::unexpected(path_display_string(path) + ": " + ec.message());
  }
  if (fs::directory_iterator left(parent, ec); !ec && left == end) fs::remove(parent, ec);
  return {};
}

void remove_empty_parent_dir(const fs::path& path) {
  const fs::path parent = path.parent_path();
  std::error_code ec;
  fs::directory_iterator it(parent, ec);
  if (ec || it != fs::directory_iterator()) return;
  fs::remove(parent, ec);
}

bool displaced_target_still_installed(const std::optional<DisplacedCliTarget>& displaced,
                                      const fs::path& target) {
  if (!displaced) return false;
  if (displaced->installed_symlink_target) {
    std::error_code ec;
    const fs::path link = fs::read_symlink(target, ec);
    return !ec && setup::same_path_components(link, *displaced->installed_symlink_target);
  }
  if (displaced->installed_sha256) return sha256_file_hex(target) == displaced->installed_sha256;
  return false;
}

bool artifact_matches_backup(const fs::path& path, const ArtifactBackup& backup) {
  struct stat st {};
  const bool present = ::lstat(path.c_str(), &st) == 0;
  switch (backup.kind) {
  case ArtifactBackupKind::Missing:
    return !present && errno == ENOENT;
  case ArtifactBackupKind::Regular:
    return present && S_ISREG(st.st_mode) && backup.sha256 && sha256_file_hex(path) == backup.sha256 &&
           (!backup.unix_mode || *backup.unix_mode == (st.st_mode & 07777));
  case ArtifactBackupKind::Symlink: {
    if (!present || !S_ISLNK(st.st_mode) || !backup.symlink_target) return false;
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    return !ec && setup::same_path_components(link, *backup.symlink_target);
  }
  }
  return false;
}

std::string rollback_failure_suffix(const std::optional<std::string>& error) {
  return error ? "; rollback failed: " + *error : std::string();
}

std::optional<fs::path> recorded_target_path(const CliInstallRecord& record) {
  if (record.target) return fs::path(*record.target);
  if (record.path_dir) return fs::path(*record.path_dir) / kCliName;
  return std::nullopt;
}

CliArtifactState classify_recorded_target(const CliInstallRecord& record, const fs::path& path) {
  return classify_cli_artifact(path, record, record.app_path, record.version, CliArtifactRole::Target);
}

} // namespace zel::desktop
