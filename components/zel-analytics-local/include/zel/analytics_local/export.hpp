#pragma once
// Every stored event, then every recorded recovery, as JSON lines (sorted keys)
// into a file outside the configuration directory, replaced in one rename.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "zel/analytics_local/error.hpp"
#include "zel/analytics_local/store.hpp"

namespace zel::analytics_local {

struct ExportSummary {
  std::filesystem::path output;
  std::uint64_t event_count = 0;
  std::int64_t high_water_seq = 0;
};

Result<ExportSummary> export_local_store(LocalAnalyticsStore& store, const std::filesystem::path& output,
                                         std::optional<std::int64_t> from_ms,
                                         std::optional<std::int64_t> to_ms);

// Refuses an output inside the store's directory (also through links).
Result<void> check_export_target(const std::filesystem::path& database, const std::filesystem::path& output);

} // namespace zel::analytics_local
