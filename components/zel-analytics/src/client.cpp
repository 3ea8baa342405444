#include "zel/analytics/client.hpp"

namespace zel::analytics {

std::string AnalyticsError::text() const {
  const auto pair = [&] {
    return std::string(message_name(surface)) + "/" + std::string(message_name(emitter));
  };
  switch (kind) {
  case Kind::Identity:
    return detail;
  case Kind::NotAllowed:
    if (event) return "analytics event " + *event + " cannot be emitted from " + pair();
    return "analytics surface " + std::string(message_name(surface)) + " is incompatible with emitter " +
           std::string(message_name(emitter));
  case Kind::ReportNotAllowed:
    return "error report is not allowed for this analytics owner";
  case Kind::InvalidProjectToken:
    return "invalid PostHog project token";
  case Kind::TestEndpoint:
    return "test analytics endpoint must be loopback HTTP";
  case Kind::ConfigureClient:
    return "could not configure PostHog client: " + detail;
  case Kind::EncodeEvent:
    return "could not encode PostHog event: " + detail;
  case Kind::SinkRejected:
    return "analytics sink rejected the event: " + detail;
  }
  return {};
}

AnalyticsClient::AnalyticsClient(std::shared_ptr<InstallationIdentity> identity,
                                 std::shared_ptr<AnalyticsSink> sink, AnalyticsSurface surface,
                                 AnalyticsEmitter emitter)
    : identity_(std::move(identity)), sink_(std::move(sink)),
      consent_(std::make_shared<AnalyticsConsent>(std::nullopt, true)), emitter_(emitter), surface_(surface) {
}

std::expected<std::shared_ptr<AnalyticsClient>, AnalyticsError>
AnalyticsClient::create(std::shared_ptr<InstallationIdentity> identity, std::shared_ptr<AnalyticsSink> sink,
                        AnalyticsSurface surface, AnalyticsEmitter emitter) {
  if ((emitter == AnalyticsEmitter::Daemon) != (surface == AnalyticsSurface::Daemon))
    return std::unexpected(AnalyticsError::not_allowed(std::nullopt, surface, emitter));
  return std::shared_ptr<AnalyticsClient>(
      new AnalyticsClient(std::move(identity), std::move(sink), surface, emitter));
}

} // namespace zel::analytics
