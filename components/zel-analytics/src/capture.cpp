#include "zel/analytics/capture.hpp"

#include <algorithm>
#include <mutex>

#include "zel/analytics/control.hpp"
#include "zel/analytics/properties.hpp"

namespace zel::analytics {

namespace {

using json::Value;

// The consent gate: re-reads the control record when the cell names one.
bool consent_on(AnalyticsConsent& consent) {
  if (!consent.path) return consent.flag.load();
  auto state = read_control_state(*consent.path);
  const bool on = state && state->product_analytics_enabled;
  consent.flag.store(on);
  return on;
}

constexpr std::string_view kExceptionKeys[] = {"arch",        "area",
                                               "step",        "detail",
                                               "surface",     "emitter",
                                               "process",     "platform",
                                               "component",   "mechanism",
                                               "error_kind",  "app_version",
                                               "error_class", "$process_person_profile"};

} // namespace

bool kept_by_event_builder(std::string_view event_name, std::string_view key) {
  if (event_name == "$exception")
    return std::find(std::begin(kExceptionKeys), std::end(kExceptionKeys), key) != std::end(kExceptionKeys);
  return !key.starts_with('$') || key == "$process_person_profile";
}

AnalyticsEvent build_product_event(const platform::Uuid& installation_id, std::string_view name,
                                   const Properties& properties, AnalyticsEmitter emitter,
                                   AnalyticsSurface surface, const platform::Uuid& event_id,
                                   std::int64_t occurred_at_ms) {
  AnalyticsEvent event;
  event.name = std::string(name);
  event.event_id = event_id;
  event.occurred_at_ms = occurred_at_ms;
  event.installation_id = installation_id;
  for (const auto& [key, value] : properties)
    if (kept_by_event_builder(name, key)) event.properties.emplace(key, value);
  event.properties["$insert_id"] = Value::string(event_id.text());
  event.properties["$process_person_profile"] = Value::boolean(false);
  event.properties["contract_version"] = Value::integer(1);
  event.emitter = emitter;
  event.surface = surface;
  return event;
}

AnalyticsEvent build_exception_event(const platform::Uuid& installation_id, const ErrorReportEvent& report,
                                     AnalyticsEmitter emitter, AnalyticsSurface surface) {
  const std::int64_t now = now_unix_ms();
  AnalyticsEvent event = build_product_event(installation_id, "$exception", report.properties, emitter,
                                             surface, platform::Uuid::time_ordered_v7(now), now);
  auto mechanism = Value::object({{"handled", Value::boolean(report.handled)},
                                  {"synthetic", Value::boolean(true)},
                                  {"type", Value::string("generic")}});
  auto exception = Value::object({{"mechanism", std::move(mechanism)},
                                  {"type", Value::string("ZelError")},
                                  {"value", Value::string(std::string(report.title))}});
  event.properties["$exception_list"] = Value::array({std::move(exception)});
  event.properties["$exception_fingerprint"] = Value::string(report.fingerprint);
  event.properties["$exception_level"] = Value::string(std::string(report.level));
  return event;
}

std::expected<CaptureOutcome, AnalyticsError>
capture_product_event(const AnalyticsClient& client, const ProductEvent& event,
                      const std::optional<GivenIdentity>& given) {
  AnalyticsConsent& consent = *client.consent();
  std::shared_lock gate(consent.lock);
  if (!consent_on(consent)) return CaptureOutcome::NotCaptured;
  auto named = frontend_event_properties(event, client.emitter(), client.surface());
  if (!named) return std::unexpected(named.error());
  const platform::Uuid installation = client.identity()->load();
  std::int64_t at = given ? given->occurred_at_ms : now_unix_ms();
  const platform::Uuid id = given ? given->event_id : platform::Uuid::time_ordered_v7(at);
  const AnalyticsEvent built = build_product_event(installation, named->name, named->properties,
                                                   client.emitter(), client.surface(), id, at);
  auto taken = given ? client.sink()->capture_durable(built) : client.sink()->capture(built);
  if (!taken) return std::unexpected(taken.error());
  return CaptureOutcome::Captured;
}

std::expected<ReportCapture, AnalyticsError> capture_error_report(const AnalyticsClient& client,
                                                                  const ErrorReport& report) {
  AnalyticsConsent& consent = *client.consent();
  std::shared_lock gate(consent.lock);
  if (!consent_on(consent)) return ReportCapture{};
  auto value = error_report_properties(report, client.emitter(), client.surface());
  if (!value) return std::unexpected(AnalyticsError::report_not_allowed());
  const platform::Uuid installation = client.identity()->load();
  auto taken =
      client.sink()->capture(build_exception_event(installation, *value, client.emitter(), client.surface()));
  if (!taken) return std::unexpected(taken.error());
  return ReportCapture{CaptureOutcome::Captured, value->flush_now};
}

} // namespace zel::analytics
