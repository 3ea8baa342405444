#pragma once
// The ways into the store. Each takes the bootstrap lock
// (`product-analytics.bootstrap.lock`, waited for up to 5 s), finishes a
// recovery an earlier process left half done, and opens the database under a
// shared `product-analytics.store.lock`; files move only under that lock held
// exclusively, which is tried once and fails while any store is open anywhere.

#include <filesystem>
#include <optional>
#include <string_view>

#include "zel/analytics_local/error.hpp"
#include "zel/analytics_local/recovery.hpp"
#include "zel/analytics_local/store.hpp"

namespace zel::analytics_local {

inline constexpr std::string_view bootstrap_lock_name = "product-analytics.bootstrap.lock";
inline constexpr std::string_view store_lock_name = "product-analytics.store.lock";

enum class StoreHealthKind { Missing, Healthy, Unreadable, KeyUnavailable, CheckFailed };
struct StoreHealth {
  StoreHealthKind kind = StoreHealthKind::Missing;
  std::string check_failure; // for CheckFailed
};

Result<StoreLock> lock_store_shared(const std::filesystem::path& config_dir);
Result<StoreLock> lock_store_exclusive(const std::filesystem::path& config_dir);

Result<std::optional<RecoveryOutcome>> finish_pending_recovery(const std::filesystem::path& config_dir);

// Quarantines an unreadable database (reason "unreadable at open") and opens an empty one.
Result<LocalAnalyticsStore> open_store_with_recovery(const std::filesystem::path& config_dir);
// Reports an unreadable or keyless database, never quarantines it.
Result<LocalAnalyticsStore> open_store_for_export(const std::filesystem::path& config_dir);

StoreHealth check_store_health(const std::filesystem::path& config_dir);
Result<RecoveryOutcome> repair_local_store(const std::filesystem::path& config_dir, std::string_view reason,
                                           bool force);

} // namespace zel::analytics_local
