#include "zel/desktop/core/analytics.hpp"

#include <atomic>
#include <exception>
#include <source_location>

#include "zel/analytics/log.hpp"
#include "zel/analytics/transport.hpp"
#include "zel/analytics_local/sink.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/managed_config/settings.hpp"

namespace zel::desktop {

namespace a = zel::analytics;

namespace {

void debug(std::string_view message, std::string_view error) {
  log(LogLevel::Debug, kAnalyticsTarget, message, {{"error", std::string(error)}});
}

// The panic hook's state: installed once per process, never removed.
std::atomic<bool> panic_hook_installed{false};
std::shared_ptr<a::AnalyticsClient> panic_client;
a::PanicProcess panic_process = a::PanicProcess::Desktop;
std::terminate_handler previous_terminate = nullptr;
// The source file of the fatal error that ended the process, when it went through fatal_error.
std::atomic<const char*> fatal_file{nullptr};

[[noreturn]] void on_terminate() {
  static std::atomic<bool> reporting{false};
  if (!reporting.exchange(true) && panic_client) {
    try {
      const char* file = fatal_file.load();
      const std::optional<std::string_view> path =
          file ? std::optional<std::string_view>(file) : std::nullopt;
      const a::report::ApplicationPanic report{panic_process, a::component_for_panic_path(path)};
      auto captured = a::capture_error_report(*panic_client, report);
      if (captured && captured->outcome == a::CaptureOutcome::Captured && captured->flush_now)
        panic_client->sink()->flush();
    } catch (...) {
      // A failure inside the report is swallowed; the previous handler still runs.
    }
  }
  if (previous_terminate) previous_terminate();
  std::abort();
}

} // namespace

void fatal_error(std::string_view what, std::source_location where) {
  log_error("zel_desktop", "fatal error", {{"error", std::string(what)}, {"at", where.file_name()}});
  flush_log();
  fatal_file = where.file_name();
  std::terminate();
}

std::string_view analytics_mode_text(AnalyticsMode mode) {
  switch (mode) {
  case AnalyticsMode::Off:
    return "off";
  case AnalyticsMode::Posthog:
    return "posthog";
  case AnalyticsMode::Local:
    return "local";
  }
  return "off";
}

std::shared_ptr<a::AnalyticsClient> AnalyticsState::client() const {
  std::lock_guard lock(mutex_);
  return client_;
}

std::shared_ptr<a::AnalyticsClient> AnalyticsState::take_client() {
  std::lock_guard lock(mutex_);
  return std::exchange(client_, nullptr);
}

void AnalyticsState::queue_event(const a::ProductEvent& event) const {
  auto current = client();
  if (!current) return;
  if (auto queued = queue_event_step(*current, event); !queued)
    debug("could not queue product analytics event", queued.error().text());
}

void AnalyticsState::queue_error_report(const a::FrontendErrorReport& report) const {
  auto current = client();
  if (!current) return;
  if (auto captured = a::capture_error_report(*current, a::to_error_report(report)); !captured)
    debug("could not queue error report", captured.error().text());
}

std::expected<void, a::AnalyticsError> queue_event_step(const a::AnalyticsClient& client,
                                                        const a::ProductEvent& event) {
  auto captured = a::capture_product_event(client, event);
  if (captured && *captured == a::CaptureOutcome::NotCaptured) return {};
  std::expected<void, a::AnalyticsError> report_result;
  if (const auto* completed = std::get_if<a::product::SetupStepCompleted>(&event)) {
    if (auto failure = a::setup_failure_of(completed->step)) {
      auto reported = a::capture_error_report(client, *failure);
      if (!reported) report_result = std::unexpected(reported.error());
    }
  }
  if (!captured) return std::unexpected(captured.error());
  return report_result;
}

std::expected<bool, a::AnalyticsError> track_step(const a::AnalyticsClient& client,
                                                  const a::ProductEvent& event,
                                                  const platform::Uuid& event_id,
                                                  std::int64_t occurred_at_ms) {
  auto captured = a::capture_product_event(client, event, a::GivenIdentity{event_id, occurred_at_ms});
  if (!captured) return std::unexpected(captured.error());
  return *captured == a::CaptureOutcome::Captured;
}

void install_panic_hook(std::shared_ptr<a::AnalyticsClient> client, a::PanicProcess process) {
  if (panic_hook_installed.exchange(true)) return; // a later call only drops its reference
  panic_client = std::move(client);
  panic_process = process;
  previous_terminate = std::set_terminate(on_terminate);
}

AnalyticsDeployment compiled_analytics_deployment() {
  const a::PostHogTransportConfig config =
      a::default_transport_config(std::string(a::compiled_project_key()));
  return {std::string(managed_config::compiled_service_url()), config.project_key, config.endpoint};
}

namespace {

// The local store's lines, under its own target.
void log_local_store(const zel::analytics_local::LogLine& line) {
  const LogLevel level = line.warning ? LogLevel::Warn : LogLevel::Debug;
  constexpr std::string_view target = "zel_analytics_local";
  if (line.fields.empty()) {
    log(level, target, line.message);
  } else if (line.fields.size() == 1) {
    log(level, target, line.message, {{line.fields[0].first, line.fields[0].second}});
  } else {
    log(level, target, line.message,
        {{line.fields[0].first, line.fields[0].second}, {line.fields[1].first, line.fields[1].second}});
  }
}

// The one destination of this deployment, or nothing (logged).
std::shared_ptr<a::AnalyticsSink> start_destination(AnalyticsMode mode,
                                                    const std::filesystem::path& config_dir,
                                                    const AnalyticsDeployment& deployment) {
  if (mode == AnalyticsMode::Local) {
    // A customer-hosted server: events stay in the encrypted store on this machine.
    auto sink = zel::analytics_local::start_local_analytics_store(config_dir);
    if (!sink) {
      debug("could not initialize encrypted local analytics store", sink.error().text());
      return nullptr;
    }
    return *sink;
  }
  a::PostHogTransportConfig config = a::default_transport_config(deployment.project_key);
  config.endpoint = deployment.endpoint;
  // At quit the windows are gone at once, but the process lives on while it
  // delivers what is left: a second at most.
  config.ingestion.shutdown_limit = std::chrono::seconds(1);
  auto transport = a::PostHogTransport::create(std::move(config));
  if (!transport) {
    debug("could not initialize product analytics transport", transport.error().text());
    return nullptr;
  }
  return *transport;
}

} // namespace

std::shared_ptr<AnalyticsState> init_analytics(const std::filesystem::path& config_dir, bool tray,
                                               const AnalyticsDeployment& deployment) {
  a::set_analytics_log([](std::string_view target, std::string_view message, std::string_view error) {
    if (error.empty())
      log(LogLevel::Debug, target, message);
    else
      log(LogLevel::Debug, target, message, {{"error", std::string(error)}});
  });
  zel::analytics_local::set_local_analytics_log(log_local_store);

  std::shared_ptr<a::AnalyticsPolicy> policy;
  if (auto opened = a::open_analytics_policy(config_dir, true)) {
    policy = *opened;
  } else {
    debug("could not initialize product analytics policy; capture disabled", opened.error().text());
  }
  const managed_config::ManagedConfig managed = managed_config::load_managed_sources(config_dir);
  const auto server = managed_config::resolve_server_base_url(managed, deployment.cloud_url);
  const AnalyticsMode mode =
      server.server_url_differs(deployment.cloud_url) ? AnalyticsMode::Local : AnalyticsMode::Posthog;
  const bool managed_disabled =
      managed.analytics_product_enabled && !managed.analytics_product_enabled->value;
  const auto without_client = [&] {
    return std::make_shared<AnalyticsState>(config_dir, mode, nullptr, policy, managed_disabled);
  };
  // Administrator policy off: the consent can still be shown, nothing is opened or started.
  if (managed_disabled || !policy) return without_client();

  auto identity = a::open_installation_identity(config_dir);
  if (!identity) {
    debug("could not initialize product analytics identity", identity.error().text());
    return without_client();
  }
  std::shared_ptr<a::AnalyticsSink> sink = start_destination(mode, config_dir, deployment);
  if (!sink) return without_client();
  auto client =
      a::AnalyticsClient::create(*identity, sink, a::AnalyticsSurface::Full, a::AnalyticsEmitter::Desktop);
  if (!client) {
    debug("could not initialize product analytics client", client.error().text());
    sink->shutdown();
    return without_client();
  }
  (*client)->share_consent(policy->consent());
  auto state = std::make_shared<AnalyticsState>(config_dir, mode, *client, policy, false);
  install_panic_hook(*client, a::PanicProcess::Desktop);
  state->queue_event(a::product::AppStarted{tray ? a::LaunchMode::Tray : a::LaunchMode::Normal});
  return state;
}

void track_analytics_event(const AnalyticsState& state, const a::FrontendAnalyticsEvent& event) {
  const auto* observed = std::get_if<a::frontend_event::SetupStateObserved>(&event);
  auto client = state.client();
  if (observed && std::holds_alternative<a::setup_state::Ready>(observed->state) && client &&
      state.policy()) {
    const platform::Uuid generation = client->identity()->load();
    auto reserved = state.policy()->reserve_setup_ready(generation);
    if (!reserved) {
      debug("could not prepare setup-ready analytics identity", reserved.error().text());
    } else if (*reserved) {
      auto tracked = track_step(*client, a::product::SetupReadyReached{}, (*reserved)->event_id,
                                (*reserved)->occurred_at_ms);
      if (!tracked) {
        debug("could not queue setup-ready analytics event", tracked.error().text());
      } else if (*tracked) {
        if (auto accepted = state.policy()->accept_setup_ready(generation, (*reserved)->event_id); !accepted)
          debug("could not accept setup-ready analytics identity", accepted.error().text());
      }
    }
  }
  state.queue_event(a::to_product_event(event));
}

a::ProductEvent daemon_startup_event(const DaemonStartup& startup, std::uint8_t background_service) {
  const auto pick = [&](std::size_t i, std::uint8_t limit) {
    return startup.codes[i] <= limit ? startup.codes[i] : limit;
  };
  a::product::DaemonStartupObserved event;
  event.availability = static_cast<a::DaemonAvailability>(pick(0, 2));
  event.supervision = static_cast<a::DaemonSupervision>(pick(1, 2));
  // The class's numbers are the autostart states Enabled, Disabled and Unsupported.
  event.autostart = static_cast<a::AutostartState>(background_service <= 2 ? background_service : 3);
  event.outcome = static_cast<a::DaemonStartupOutcome>(pick(2, 5));
  return event;
}

void shutdown_analytics(AnalyticsState& state) {
  if (auto client = state.take_client()) client->shutdown();
}

} // namespace zel::desktop
