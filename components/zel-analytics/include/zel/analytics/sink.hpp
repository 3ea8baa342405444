#pragma once
// What a destination of analytics events receives, the interface every
// destination implements (the ingestion transport, the local store), and the
// one error type of the client and its sinks.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>

#include "zel/analytics/contract.hpp"
#include "zel/json/tree.hpp"
#include "zel/platform/uuid.hpp"

namespace zel::analytics {

// Flat property map, keys in ascending byte order; inserting a present key replaces it.
using Properties = std::map<std::string, json::Value>;

// One prepared event, as a sink receives it.
struct AnalyticsEvent {
  std::string name; // "app_started", or "$exception" for an error report
  platform::Uuid event_id;
  std::int64_t occurred_at_ms = 0; // since the Unix epoch
  platform::Uuid installation_id;
  Properties properties;
  std::uint16_t contract_version = 1;
  AnalyticsEmitter emitter = AnalyticsEmitter::Desktop;
  AnalyticsSurface surface = AnalyticsSurface::Full;
};
using SinkEvent = AnalyticsEvent;

struct AnalyticsError {
  enum class Kind : std::uint8_t {
    Identity,   // detail: the identity error's text
    NotAllowed, // event (absent for the emitter/surface pair check), surface, emitter
    ReportNotAllowed,
    InvalidProjectToken,
    TestEndpoint,    // a test endpoint that is not loopback HTTP
    ConfigureClient, // detail: cause
    EncodeEvent,     // detail: cause
    SinkRejected,    // detail: cause
  };
  Kind kind = Kind::SinkRejected;
  std::string detail;
  std::optional<std::string> event;
  AnalyticsSurface surface = AnalyticsSurface::Full;
  AnalyticsEmitter emitter = AnalyticsEmitter::Desktop;

  static AnalyticsError make(Kind kind, std::string detail = {}) {
    AnalyticsError error;
    error.kind = kind;
    error.detail = std::move(detail);
    return error;
  }
  static AnalyticsError identity(std::string text) { return make(Kind::Identity, std::move(text)); }
  static AnalyticsError not_allowed(std::optional<std::string> event, AnalyticsSurface surface,
                                    AnalyticsEmitter emitter) {
    AnalyticsError error = make(Kind::NotAllowed);
    error.event = std::move(event);
    error.surface = surface;
    error.emitter = emitter;
    return error;
  }
  static AnalyticsError report_not_allowed() { return make(Kind::ReportNotAllowed); }
  static AnalyticsError invalid_project_token() { return make(Kind::InvalidProjectToken); }
  static AnalyticsError test_endpoint() { return make(Kind::TestEndpoint); }
  static AnalyticsError configure_client(std::string cause) {
    return make(Kind::ConfigureClient, std::move(cause));
  }
  static AnalyticsError encode_event(std::string cause) { return make(Kind::EncodeEvent, std::move(cause)); }
  static AnalyticsError sink_rejected(std::string cause) {
    return make(Kind::SinkRejected, std::move(cause));
  }

  // "analytics event x cannot be emitted from Full/Desktop", "analytics sink rejected the event: ...", ...
  std::string text() const;
};

// A destination. Safe to call from several threads.
class AnalyticsSink {
public:
  virtual ~AnalyticsSink() = default;
  // Queues the event without waiting for delivery.
  virtual std::expected<void, AnalyticsError> capture(const AnalyticsEvent& event) = 0;
  // Queues the event and waits, as far as the destination allows, until it has taken it.
  virtual std::expected<void, AnalyticsError> capture_durable(const AnalyticsEvent& event) = 0;
  virtual void flush() = 0;
  // May be called more than once.
  virtual void shutdown() = 0;
};

} // namespace zel::analytics
