#pragma once
// The recovery journal `product-analytics.recovery-pending.json`: which
// quarantines have begun, the store files each moves and how far it came.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::analytics_local {

struct RecoveryMarker {
  std::int64_t recovered_at_ms = 0;
  std::string reason;
  std::string quarantined_name;
  bool operator==(const RecoveryMarker&) const = default;
};

enum class RecoveryPhase { Quarantining, Quarantined };

struct PendingRecovery {
  RecoveryMarker marker;
  std::vector<std::string> files; // suffixes after "product-analytics.db": "", "-wal", "-shm"
  RecoveryPhase phase = RecoveryPhase::Quarantining;
  bool operator==(const PendingRecovery&) const = default;
};

struct PendingRecoveryJournal {
  std::vector<PendingRecovery> recoveries;
  std::vector<RecoveryMarker> markers; // older layout: read, never written
  bool operator==(const PendingRecoveryJournal&) const = default;
};

} // namespace zel::analytics_local

ZEL_JSON_DECLARE(zel::analytics_local::RecoveryMarker)
ZEL_JSON_DECLARE(zel::analytics_local::RecoveryPhase)
ZEL_JSON_DECLARE(zel::analytics_local::PendingRecovery)
ZEL_JSON_DECLARE(zel::analytics_local::PendingRecoveryJournal)

namespace zel::analytics_local {

// The journal, or the reader's fault with its line and column.
std::expected<PendingRecoveryJournal, std::string> parse_recovery_journal(std::string_view bytes);
// The compact single-line text, without the final line feed.
std::string serialize_recovery_journal(const PendingRecoveryJournal& journal);

} // namespace zel::analytics_local
