#pragma once
// Capture: product events and error reports become analytics events and go to
// the client's sink, only while the consent in the control record is on.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "zel/analytics/client.hpp"
#include "zel/analytics/error_report.hpp"

namespace zel::analytics {

enum class CaptureOutcome : std::uint8_t { NotCaptured, Captured };

struct GivenIdentity {
  platform::Uuid event_id;
  std::int64_t occurred_at_ms = 0;
};

// Without `given`: a new time-ordered id and the current time, through the
// sink's capture. With it: that id and time, through the durable capture.
std::expected<CaptureOutcome, AnalyticsError>
capture_product_event(const AnalyticsClient& client, const ProductEvent& event,
                      const std::optional<GivenIdentity>& given = {});

struct ReportCapture {
  CaptureOutcome outcome = CaptureOutcome::NotCaptured;
  bool flush_now = false;
};
std::expected<ReportCapture, AnalyticsError> capture_error_report(const AnalyticsClient& client,
                                                                  const ErrorReport& report);

// Whether a property key is kept on an event built for this name.
bool kept_by_event_builder(std::string_view event_name, std::string_view key);

AnalyticsEvent build_product_event(const platform::Uuid& installation_id, std::string_view name,
                                   const Properties& properties, AnalyticsEmitter emitter,
                                   AnalyticsSurface surface, const platform::Uuid& event_id,
                                   std::int64_t occurred_at_ms);
AnalyticsEvent build_exception_event(const platform::Uuid& installation_id, const ErrorReportEvent& report,
                                     AnalyticsEmitter emitter, AnalyticsSurface surface);

} // namespace zel::analytics
