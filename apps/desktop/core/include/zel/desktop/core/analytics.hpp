#pragma once
// The desktop's product analytics: the state kept for the whole process (the
// shared client, the opened control record), its start-up, the queueing steps
// the commands and the start-up sequence use, the panic hook and the exit.
// Analytics never disturbs the user: without a client everything is a no-op,
// and failures are debug lines.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <source_location>
#include <string_view>

#include "zel/analytics/capture.hpp"
#include "zel/analytics/control.hpp"
#include "zel/analytics/error_report.hpp"
#include "zel/desktop/core/analytics_store.hpp"
#include "zel/desktop/core/setup.hpp"

namespace zel::desktop {

inline constexpr std::string_view kAnalyticsTarget = "zel_desktop::analytics";

enum class AnalyticsMode : std::uint8_t { Off, Posthog, Local };
std::string_view analytics_mode_text(AnalyticsMode mode); // "off", "posthog", "local"

class AnalyticsState {
public:
  AnalyticsState() = default;
  AnalyticsState(std::filesystem::path config_dir, AnalyticsMode mode,
                 std::shared_ptr<analytics::AnalyticsClient> client,
                 std::shared_ptr<analytics::AnalyticsPolicy> policy, bool managed_disabled)
      : config_dir_(std::move(config_dir)), mode_(mode), managed_disabled_(managed_disabled),
        client_(std::move(client)), policy_(std::move(policy)) {}

  AnalyticsMode mode() const { return mode_; }
  const std::filesystem::path& config_dir() const { return config_dir_; }
  // Administrator policy turned product analytics off (read once at start-up).
  bool managed_disabled() const { return managed_disabled_; }
  // What the settings page's analytics commands need of this state.
  AnalyticsSettings settings() const {
    return {analytics_mode_text(mode_), managed_disabled_, config_dir_, policy_};
  }
  std::shared_ptr<analytics::AnalyticsClient> client() const;
  // The opened control record; absent when it could not be opened.
  const std::shared_ptr<analytics::AnalyticsPolicy>& policy() const { return policy_; }
  // Takes the client out (exit): later queueing does nothing.
  std::shared_ptr<analytics::AnalyticsClient> take_client();

  // A product event of the desktop or passed on for the page.
  void queue_event(const analytics::ProductEvent& event) const;
  void queue_error_report(const analytics::FrontendErrorReport& report) const;

private:
  std::filesystem::path config_dir_;
  AnalyticsMode mode_ = AnalyticsMode::Off;
  bool managed_disabled_ = false;
  mutable std::mutex mutex_;
  std::shared_ptr<analytics::AnalyticsClient> client_;
  std::shared_ptr<analytics::AnalyticsPolicy> policy_;
};

// Captures the event; a failed set-up step also raises its set-up failure report.
std::expected<void, analytics::AnalyticsError> queue_event_step(const analytics::AnalyticsClient& client,
                                                                const analytics::ProductEvent& event);
// Durable capture with a reserved id and time: true when captured, false when consent is off.
std::expected<bool, analytics::AnalyticsError> track_step(const analytics::AnalyticsClient& client,
                                                          const analytics::ProductEvent& event,
                                                          const platform::Uuid& event_id,
                                                          std::int64_t occurred_at_ms);

// Installs the process's panic hook once (std::set_terminate); it reports an
// application panic for `process`, flushes, then runs the previous handler.
void install_panic_hook(std::shared_ptr<analytics::AnalyticsClient> client, analytics::PanicProcess process);

// The program's fatal-error path: logs, records where it was raised (for the
// panic report's component) and ends the process through std::terminate.
[[noreturn]] void fatal_error(std::string_view what,
                              std::source_location where = std::source_location::current());

// Where the desktop sends its events; tests point these elsewhere.
struct AnalyticsDeployment {
  std::string cloud_url;   // the compiled service URL
  std::string project_key; // the compiled project key
  std::string endpoint;    // the compiled ingestion endpoint
};
AnalyticsDeployment compiled_analytics_deployment();

// The start-up: control record, deployment, policy, identity, the sink, the
// client, the panic hook and app_started. Never fails: without a client the
// state says analytics is off.
std::shared_ptr<AnalyticsState>
init_analytics(const std::filesystem::path& config_dir, bool tray,
               const AnalyticsDeployment& deployment = compiled_analytics_deployment());

// The body of `track_analytics_event`: the set-up-ready sequence for a ready
// state, then the contract event of the same meaning.
void track_analytics_event(const AnalyticsState& state, const analytics::FrontendAnalyticsEvent& event);

// The "daemon_startup_observed" event of what the start-up sequence found
// (its codes: availability, supervision, outcome) and the background-service
// class (0 installed, 1 not, 2 an AppImage).
analytics::ProductEvent daemon_startup_event(const DaemonStartup& startup, std::uint8_t background_service);

// The exit: the client's sink is shut down once.
void shutdown_analytics(AnalyticsState& state);

} // namespace zel::desktop
