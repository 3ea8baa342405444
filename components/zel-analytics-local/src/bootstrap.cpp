#include "zel/analytics_local/bootstrap.hpp"

#include <sys/stat.h>

#include <chrono>

namespace zel::analytics_local {

namespace fs = std::filesystem;
namespace ss = zel::secure_store;

namespace {

// One attempt, no waiting: a conflicting holder is RecoveryBusy.
Result<StoreLock> lock_store(const fs::path& dir, bool shared) {
  const fs::path path = dir / store_lock_name;
  auto lock =
      platform::lock_file(path, std::chrono::milliseconds(0), std::chrono::milliseconds(0), shared, 0600);
  if (lock) return std::move(*lock);
  if (lock.error().kind == platform::FileLockError::Kind::Timeout) {
    return std::unexpected(LocalAnalyticsError{RecoveryBusy{path}});
  }
  return std::unexpected(io_error(path, lock.error().code));
}

bool database_present(const fs::path& dir) {
  struct stat st {};
  return ::stat((dir / store_file_name).c_str(), &st) == 0;
}

Result<ss::BootstrapLock> bootstrap_lock(const fs::path& dir) {
  auto lock = ss::acquire_bootstrap_lock(dir, bootstrap_lock_name);
  if (!lock) return std::unexpected(LocalAnalyticsError{SecureStoreFailure{lock.error()}});
  return std::move(*lock);
}

// Steps shared by the status and export opens, up to the first keyed open.
Result<LocalAnalyticsStore> open_under_bootstrap(const fs::path& dir) {
  if (auto pending = finish_pending_recovery(dir); !pending) return std::unexpected(pending.error());
  auto shared = lock_store_shared(dir);
  if (!shared) return std::unexpected(shared.error());
  return LocalAnalyticsStore::open(dir, std::move(*shared));
}

Result<LocalAnalyticsStore> reopen(const fs::path& dir) {
  auto shared = lock_store_shared(dir);
  if (!shared) return std::unexpected(shared.error());
  return LocalAnalyticsStore::open(dir, std::move(*shared));
}

} // namespace

Result<StoreLock> lock_store_shared(const fs::path& dir) {
  return lock_store(dir, true);
}
Result<StoreLock> lock_store_exclusive(const fs::path& dir) {
  return lock_store(dir, false);
}

Result<std::optional<RecoveryOutcome>> finish_pending_recovery(const fs::path& dir) {
  auto journal = read_recovery_journal(dir);
  if (!journal) return std::unexpected(journal.error());
  if (!journal->has_value()) return std::nullopt;
  auto exclusive = lock_store_exclusive(dir);
  if (!exclusive) return std::unexpected(exclusive.error());
  return quarantine_store_files(dir);
}

Result<LocalAnalyticsStore> open_store_with_recovery(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return std::unexpected(io_error(dir, ec));
  auto bootstrap = bootstrap_lock(dir);
  if (!bootstrap) return std::unexpected(bootstrap.error());
  auto opened = open_under_bootstrap(dir);
  if (opened || !opened.error().is<UnreadableDatabase>()) return opened;
  RecoveryOutcome outcome;
  {
    auto exclusive = lock_store_exclusive(dir);
    if (!exclusive) return std::unexpected(exclusive.error());
    auto quarantined = quarantine_store(dir, "unreadable at open");
    if (!quarantined) return std::unexpected(quarantined.error());
    outcome = std::move(*quarantined);
  }
  auto fresh = reopen(dir);
  if (!fresh) return fresh;
  log_line({true,
            "local analytics store was unreadable; quarantined and recreated empty",
            {{"quarantined", outcome.recovery.quarantined_name}}});
  return fresh;
}

Result<LocalAnalyticsStore> open_store_for_export(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return std::unexpected(io_error(dir, ec));
  auto bootstrap = bootstrap_lock(dir);
  if (!bootstrap) return std::unexpected(bootstrap.error());
  return open_under_bootstrap(dir);
}

StoreHealth check_store_health(const fs::path& dir) {
  if (!database_present(dir)) return {StoreHealthKind::Missing, {}};
  auto verified = verify_store_readable(dir);
  if (verified) return {StoreHealthKind::Healthy, {}};
  if (verified.error().is<UnreadableDatabase>()) return {StoreHealthKind::Unreadable, {}};
  if (verified.error().is<KeyUnavailable>()) return {StoreHealthKind::KeyUnavailable, {}};
  return {StoreHealthKind::CheckFailed, verified.error().text()};
}

Result<RecoveryOutcome> repair_local_store(const fs::path& dir, std::string_view reason, bool force) {
  auto bootstrap = bootstrap_lock(dir);
  if (!bootstrap) return std::unexpected(bootstrap.error());
  auto pending = finish_pending_recovery(dir);
  if (!pending) return std::unexpected(pending.error());
  if (pending->has_value()) {
    auto store = reopen(dir);
    if (!store) return std::unexpected(store.error());
    return std::move(**pending);
  }
  constexpr std::string_view missing = "no local analytics database exists \u2014 nothing to recover";
  if (!database_present(dir)) return std::unexpected(database_error(std::string(missing)));
  RecoveryOutcome outcome;
  {
    auto exclusive = lock_store_exclusive(dir);
    if (!exclusive) return std::unexpected(exclusive.error());
    if (!force) {
      const StoreHealth health = check_store_health(dir);
      switch (health.kind) {
      case StoreHealthKind::Missing:
        return std::unexpected(database_error(std::string(missing)));
      case StoreHealthKind::Healthy:
        return std::unexpected(
            database_error("the local analytics database is healthy \u2014 pass force to discard it anyway"));
      case StoreHealthKind::KeyUnavailable:
        return std::unexpected(database_error(
            "the database key is unavailable; its data may be recoverable when the key returns "
            "\u2014 pass force to quarantine it anyway"));
      case StoreHealthKind::CheckFailed:
        return std::unexpected(
            database_error("the local analytics database cannot be checked: " + health.check_failure));
      case StoreHealthKind::Unreadable:
        break;
      }
    }
    auto quarantined = quarantine_store(dir, reason);
    if (!quarantined) return std::unexpected(quarantined.error());
    outcome = std::move(*quarantined);
  }
  auto store = reopen(dir);
  if (!store) return std::unexpected(store.error());
  log_line({true,
            "local analytics store quarantined and recreated empty",
            {{"quarantined", outcome.recovery.quarantined_name}, {"reason", std::string(reason)}}});
  return outcome;
}

} // namespace zel::analytics_local
