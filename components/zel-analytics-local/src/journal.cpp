#include "zel/analytics_local/journal.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
bool never_written(const std::vector<zel::analytics_local::RecoveryMarker>&) {
  return true;
}
} // namespace

ZEL_JSON_DEFINE(zel::analytics_local::RecoveryMarker,
                record<Self>("RecoveryMarker", "zel_analytics_local::recovery")
                    .rename_all(Rename::CamelCase)
                    .fields(field("recovered_at_ms", &Self::recovered_at_ms), field("reason", &Self::reason),
                            field("quarantined_name", &Self::quarantined_name)))

ZEL_JSON_DEFINE(zel::analytics_local::RecoveryPhase,
                unit_enum<Self>("RecoveryPhase", "zel_analytics_local::recovery")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Quarantining, "Quarantining"),
                              variant(Self::Quarantined, "Quarantined")))

ZEL_JSON_DEFINE(zel::analytics_local::PendingRecovery,
                record<Self>("PendingRecovery", "zel_analytics_local::recovery")
                    .fields(field("marker", &Self::marker), field("files", &Self::files),
                            field("phase", &Self::phase).defaulted()))

ZEL_JSON_DEFINE(zel::analytics_local::PendingRecoveryJournal,
                record<Self>("PendingRecoveryJournal", "zel_analytics_local::recovery")
                    .fields(field("recoveries", &Self::recoveries).defaulted(),
                            field("markers", &Self::markers).defaulted().skip_if(never_written, "always")))

namespace zel::analytics_local {

std::expected<PendingRecoveryJournal, std::string> parse_recovery_journal(std::string_view bytes) {
  auto journal = json::from_text<PendingRecoveryJournal>(bytes);
  if (!journal) return std::unexpected(journal.error().text());
  return std::move(*journal);
}

std::string serialize_recovery_journal(const PendingRecoveryJournal& journal) {
  return json::to_compact_text(journal);
}

} // namespace zel::analytics_local
