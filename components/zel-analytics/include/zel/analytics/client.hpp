#pragma once
// The one object through which the desktop captures analytics: a sender
// (emitter and surface), a destination, the installation identity and the
// consent cell shared with the analytics commands.

#include <atomic>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>

#include "zel/analytics/identity.hpp"
#include "zel/analytics/sink.hpp"

namespace zel::analytics {

// The consent cell: the control record's path (none for a cell tied to no
// file) and the last consent seen. Captures hold `lock` shared for their whole
// run; switching consent holds it exclusively, so it waits for running captures.
struct AnalyticsConsent {
  AnalyticsConsent(std::optional<std::filesystem::path> control_path, bool enabled)
      : path(std::move(control_path)), flag(enabled) {}
  const std::optional<std::filesystem::path> path;
  std::atomic<bool> flag;
  mutable std::shared_mutex lock;
};

class AnalyticsClient {
public:
  // Refuses a pair where exactly one of emitter and surface is the daemon's.
  static std::expected<std::shared_ptr<AnalyticsClient>, AnalyticsError>
  create(std::shared_ptr<InstallationIdentity> identity, std::shared_ptr<AnalyticsSink> sink,
         AnalyticsSurface surface, AnalyticsEmitter emitter);

  // Replaces the client's own consent cell with the control record's (start-up only,
  // before the client is shared).
  void share_consent(std::shared_ptr<AnalyticsConsent> consent) { consent_ = std::move(consent); }
  // Shuts the sink down.
  void shutdown() const { sink_->shutdown(); }

  const std::shared_ptr<InstallationIdentity>& identity() const { return identity_; }
  const std::shared_ptr<AnalyticsSink>& sink() const { return sink_; }
  const std::shared_ptr<AnalyticsConsent>& consent() const { return consent_; }
  AnalyticsEmitter emitter() const { return emitter_; }
  AnalyticsSurface surface() const { return surface_; }

private:
  AnalyticsClient(std::shared_ptr<InstallationIdentity> identity, std::shared_ptr<AnalyticsSink> sink,
                  AnalyticsSurface surface, AnalyticsEmitter emitter);
  std::shared_ptr<InstallationIdentity> identity_;
  std::shared_ptr<AnalyticsSink> sink_;
  std::shared_ptr<AnalyticsConsent> consent_;
  AnalyticsEmitter emitter_;
  AnalyticsSurface surface_;
};

} // namespace zel::analytics
