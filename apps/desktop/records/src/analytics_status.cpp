#include "zel/desktop/records/analytics_status.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::desktop::LocalAnalyticsRecovery,
                record<Self>("LocalAnalyticsRecovery", "zel_desktop::analytics")
                    .doc("The store was quarantined and recreated \u2014 shown so a fresh-looking store\n"
                         "reads as \"reset after corruption on <date>\", never as an unexplained gap.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("recovered_at_ms", &Self::recovered_at_ms), field("reason", &Self::reason),
                            field("quarantined_name", &Self::quarantined_name)))

ZEL_JSON_DEFINE(zel::desktop::LocalAnalyticsStatus,
                record<Self>("LocalAnalyticsStatus", "zel_desktop::analytics")
                    .rename_all(Rename::CamelCase)
                    .fields(field("event_count", &Self::event_count),
                            field("logical_bytes", &Self::logical_bytes),
                            field("physical_bytes", &Self::physical_bytes),
                            field("retention_days", &Self::retention_days),
                            field("max_logical_bytes", &Self::max_logical_bytes),
                            field("key_protection", &Self::key_protection),
                            field("dropped_events", &Self::dropped_events),
                            field("write_errors", &Self::write_errors),
                            field("last_recovery", &Self::last_recovery)))

ZEL_JSON_DEFINE(zel::desktop::AnalyticsStatus,
                record<Self>("AnalyticsStatus", "zel_desktop::analytics")
                    .rename_all(Rename::CamelCase)
                    .fields(field("mode", &Self::mode), field("enabled", &Self::enabled),
                            field("managed_disabled", &Self::managed_disabled), field("local", &Self::local)))
