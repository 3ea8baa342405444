#pragma once
// An open encrypted local analytics database: keyed, settings applied, schema
// ensured, every table and index read once, finished recoveries recorded. It
// holds the shared store lock for its whole life.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "zel/analytics_local/error.hpp"
#include "zel/platform/file_lock.hpp"
#include "zel/secure_store/secure_store.hpp"
#include "zel/sqlcipher/sqlcipher.hpp"

namespace zel::analytics_local {

inline constexpr std::int64_t retention_age_ms = 31'536'000'000;
inline constexpr std::uint64_t max_logical_bytes = 104'857'600;
inline constexpr std::int32_t retention_days = 365;

// `product-analytics.store.lock` held shared or exclusive; closing it releases the lock.
using StoreLock = platform::FileLock;

struct LocalAnalyticsRecoveryRow {
  std::int64_t recovered_at_ms = 0;
  std::string reason;
  std::string quarantined_name;
};

struct LocalStoreStatus {
  std::uint64_t event_count = 0;
  std::uint64_t logical_bytes = 0;
  std::uint64_t physical_bytes = 0;
  std::int32_t retention_days = analytics_local::retention_days;
  std::uint64_t max_logical_bytes = analytics_local::max_logical_bytes;
  std::string key_protection;
  std::uint64_t dropped_events = 0;
  std::uint64_t write_errors = 0;
  std::optional<LocalAnalyticsRecoveryRow> last_recovery;
};

// Counts that the local sink holds until the writer persists them.
struct PendingCounters {
  std::atomic<std::uint64_t> dropped{0};
  std::atomic<std::uint64_t> write_errors{0};
};

// One event as the store keeps it; `properties_json` is compact with sorted keys.
struct StoredEvent {
  std::string event_id; // lowercase hyphenated UUID
  std::int64_t occurred_at_ms = 0;
  std::string installation_id;
  std::string name;
  std::string surface; // "public", "full" or "daemon"
  std::string emitter; // "desktop" or "daemon"
  std::uint16_t contract_version = 1;
  std::string properties_json = "{}";
};

// Byte length of the event's compact JSON form (the store's logical size).
std::uint64_t payload_bytes(const StoredEvent& event);

class LocalAnalyticsStore {
public:
  // Takes the shared store lock; a failed open releases it.
  static Result<LocalAnalyticsStore> open(const std::filesystem::path& config_dir, StoreLock store_lock);
  LocalAnalyticsStore(LocalAnalyticsStore&&) noexcept;
  LocalAnalyticsStore& operator=(LocalAnalyticsStore&&) = delete;
  ~LocalAnalyticsStore();

  const std::filesystem::path& path() const { return path_; }
  secure_store::KeyCustody key_protection() const { return key_protection_; }

  // Stores the row once (a known event id is skipped) and prunes by age and size.
  Result<void> append(const StoredEvent& event);
  // Moves the pending counts into the database; on failure they go back, plus one write error.
  void add_counters(PendingCounters& pending);
  Result<LocalStoreStatus> status();
  void checkpoint();

  // The connection under its lock, for the export.
  template <class F> auto with_connection(F&& f) {
    std::lock_guard lock(*mutex_);
    return f(*connection_);
  }

private:
  LocalAnalyticsStore(std::filesystem::path path, sqlcipher::Connection connection, StoreLock lock,
                      secure_store::KeyCustody protection);
  // Declared so that the connection closes before the lock is released.
  std::filesystem::path path_;
  std::optional<StoreLock> store_lock_;
  std::unique_ptr<std::mutex> mutex_;
  std::unique_ptr<sqlcipher::Connection> connection_;
  secure_store::KeyCustody key_protection_;
};

// The schema batch and one append's statements on a connection the caller
// serialises (the store's own, or an unkeyed one to compare against).
sqlcipher::Result<void> apply_schema(sqlcipher::Connection& connection);
Result<void> append_row(sqlcipher::Connection& connection, const StoredEvent& event);

// Reads every page of the store's tables, indexes and sequence table once.
sqlcipher::Result<void> verify_store_contents(sqlcipher::Connection& connection);

// The read-only check of the store health: keyed read-only open and verification.
Result<void> verify_store_readable(const std::filesystem::path& config_dir);

} // namespace zel::analytics_local
