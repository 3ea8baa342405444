#include "zel/analytics_local/recovery.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>

#include "zel/platform/read_file.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::analytics_local {

namespace fs = std::filesystem;

namespace {

__extension__ typedef unsigned __int128 Generation;

constexpr std::string_view quarantine_prefix = "product-analytics.db.corrupt-";
constexpr std::string_view store_suffixes[] = {"", "-wal", "-shm"};

std::error_code last_error() {
  return {errno, std::generic_category()};
}

bool present(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

fs::path live_path(const fs::path& dir, std::string_view suffix) {
  return dir / (std::string(store_file_name) + std::string(suffix));
}

// The generation number after the last ".corrupt-" of a quarantined file's
// name: digits with an optional leading "+", at most 2^128 - 1.
std::optional<Generation> generation_of(std::string_view name) {
  if (!name.starts_with(store_file_name)) return std::nullopt;
  const auto at = name.rfind(".corrupt-");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view digits = name.substr(at + 9);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  Generation value = 0;
  const Generation max = ~static_cast<Generation>(0);
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Deletes every quarantined file beyond the newest three generations.
Result<std::vector<fs::path>> prune_generations(const fs::path& dir) {
  std::vector<fs::path> pruned;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return pruned;
  std::map<Generation, std::vector<std::string>, std::greater<>> generations;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (!platform::is_utf8(name)) continue;
    if (auto number = generation_of(name)) generations[*number].emplace_back(name);
  }
  ::closedir(listing);
  std::size_t rank = 0;
  for (const auto& [number, names] : generations) {
    if (rank++ < 3) continue;
    for (const auto& name : names) {
      const fs::path path = dir / name;
      if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) continue;
        return std::unexpected(io_error(path, last_error()));
      }
      pruned.push_back(path);
    }
  }
  return pruned;
}

} // namespace

std::int64_t now_epoch_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0) return 0;
  // The clock's nanosecond count fits 64 bits, so its milliseconds always do.
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

std::vector<std::string> present_store_files(const fs::path& dir) {
  std::vector<std::string> files;
  for (auto suffix : store_suffixes) {
    if (present(live_path(dir, suffix))) files.emplace_back(suffix);
  }
  return files;
}

Result<fs::path> quarantine_path(const fs::path& dir, std::string_view name, std::string_view suffix) {
  if (std::find(std::begin(store_suffixes), std::end(store_suffixes), suffix) == std::end(store_suffixes)) {
    return std::unexpected(database_error("local analytics recovery journal contains an unknown store file"));
  }
  // A "/" (or NUL) would carry the rename out of the configuration directory.
  if (!name.starts_with(quarantine_prefix) || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::unexpected(
        database_error("local analytics recovery journal contains an invalid quarantine name"));
  }
  return dir / (std::string(store_file_name) + std::string(suffix) +
                std::string(name.substr(store_file_name.size())));
}

Result<std::optional<PendingRecoveryJournal>> read_recovery_journal(const fs::path& dir) {
  const fs::path path = dir / journal_file_name;
  auto bytes = platform::read_whole_file(path);
  if (!bytes) {
    if (bytes.error() == std::errc::no_such_file_or_directory) return std::nullopt;
    return std::unexpected(io_error(path, bytes.error()));
  }
  auto journal = parse_recovery_journal(*bytes);
  if (!journal)
    return std::unexpected(database_error("local analytics recovery journal is invalid: " + journal.error()));
  return std::optional<PendingRecoveryJournal>(std::move(*journal));
}

Result<void> write_recovery_journal(const fs::path& dir, const PendingRecoveryJournal& journal) {
  const fs::path path = dir / journal_file_name;
  const std::string text = serialize_recovery_journal(journal) + "\n";
  auto replaced = platform::replace_file_contents(path, text, ".tmp", "");
  if (!replaced) {
    const auto& failure = replaced.error();
    if (failure.step == platform::ReplaceFailure::Step::Create)
      return std::unexpected(io_error(dir, failure.code));
    return std::unexpected(io_error(path, failure.code));
  }
  return {};
}

Result<void> adopt_legacy_markers(PendingRecoveryJournal& journal, const fs::path& dir) {
  std::vector<RecoveryMarker> markers = std::exchange(journal.markers, {});
  for (auto& marker : markers) {
    auto quarantined = quarantine_path(dir, marker.quarantined_name, "");
    if (!quarantined) return std::unexpected(quarantined.error());
    if (present(live_path(dir, "")) && present(*quarantined)) {
      return std::unexpected(database_error("local analytics recovery journal predates file-set recovery and "
                                            "has both live and quarantined databases; "
                                            "leave the files unchanged and recover them manually"));
    }
    journal.recoveries.push_back(
        PendingRecovery{std::move(marker), present_store_files(dir), RecoveryPhase::Quarantining});
  }
  return {};
}

Result<std::optional<RecoveryOutcome>> quarantine_store_files(const fs::path& dir) {
  auto read = read_recovery_journal(dir);
  if (!read) return std::unexpected(read.error());
  if (!read->has_value()) return std::nullopt;
  PendingRecoveryJournal journal = std::move(**read);
  if (auto adopted = adopt_legacy_markers(journal, dir); !adopted) return std::unexpected(adopted.error());

  RecoveryOutcome outcome;
  bool changed = false;
  for (auto& entry : journal.recoveries) {
    if (entry.phase != RecoveryPhase::Quarantining) continue;
    for (const auto& suffix : entry.files) {
      auto quarantined = quarantine_path(dir, entry.marker.quarantined_name, suffix);
      if (!quarantined) return std::unexpected(quarantined.error());
      const fs::path live = live_path(dir, suffix);
      const bool has_copy = present(*quarantined);
      const bool has_live = present(live);
      if (has_copy && has_live) {
        return std::unexpected(database_error(
            "local analytics recovery has both live and quarantined copies of " + live.string()));
      }
      if (has_copy) continue;
      if (!has_live) {
        return std::unexpected(database_error("local analytics recovery lost " + live.string() +
                                              " before quarantine completed"));
      }
      // Never over an existing file: a quarantined copy is the user's data.
      if (auto ec = platform::move_file_no_replace(live, *quarantined))
        return std::unexpected(io_error(live, ec));
      outcome.moved.push_back(*quarantined);
    }
    auto primary = quarantine_path(dir, entry.marker.quarantined_name, "");
    if (!primary) return std::unexpected(primary.error());
    if (!present(*primary)) {
      return std::unexpected(
          database_error("local analytics recovery did not quarantine the primary database"));
    }
    entry.phase = RecoveryPhase::Quarantined;
    changed = true;
  }
  if (changed) {
    if (auto written = write_recovery_journal(dir, journal); !written)
      return std::unexpected(written.error());
  }
  auto pruned = prune_generations(dir);
  if (!pruned) return std::unexpected(pruned.error());
  outcome.pruned = std::move(*pruned);
  if (journal.recoveries.empty())
    return std::unexpected(database_error("local analytics recovery journal is empty"));
  outcome.recovery = journal.recoveries.back().marker;
  return std::optional<RecoveryOutcome>(std::move(outcome));
}

Result<RecoveryOutcome> quarantine_store(const fs::path& dir, std::string_view reason) {
  const std::int64_t now = now_epoch_ms();
  const std::string name = std::string(quarantine_prefix) + std::to_string(now);
  auto read = read_recovery_journal(dir);
  if (!read) return std::unexpected(read.error());
  PendingRecoveryJournal journal = read->has_value() ? std::move(**read) : PendingRecoveryJournal{};
  if (auto adopted = adopt_legacy_markers(journal, dir); !adopted) return std::unexpected(adopted.error());
  std::vector<std::string> files = present_store_files(dir);
  if (files.empty() || !files.front().empty()) {
    return std::unexpected(database_error("local analytics database disappeared before recovery began"));
  }
  journal.recoveries.push_back(PendingRecovery{RecoveryMarker{now, std::string(reason), name},
                                               std::move(files), RecoveryPhase::Quarantining});
  if (auto written = write_recovery_journal(dir, journal); !written) return std::unexpected(written.error());
  auto completed = quarantine_store_files(dir);
  if (!completed) return std::unexpected(completed.error());
  if (!completed->has_value())
    return std::unexpected(database_error("local analytics recovery journal disappeared"));
  return std::move(**completed);
}

} // namespace zel::analytics_local
