#include "zel/analytics/error_report.hpp"

#include <array>

#include "enum_names.hpp"
#include "zel/analytics/properties.hpp"

namespace zel::analytics {

namespace {

std::string_view value_of(ErrorArea v) {
  return pick(std::array<std::string_view, 4>{"app", "settings", "agents", "accounts"}, v);
}
std::string_view value_of(FrontendErrorClass v) {
  return pick(std::array<std::string_view, 6>{"error", "type_error", "range_error", "reference_error",
                                              "syntax_error", "unknown"},
              v);
}
std::string_view value_of(JavascriptErrorMechanism v) {
  return v == JavascriptErrorMechanism::WindowError ? "window_error" : "unhandled_rejection";
}
std::string_view value_of(PanicProcess v) {
  return v == PanicProcess::Desktop ? "desktop" : "daemon";
}
std::string_view value_of(PanicComponent v) {
  return pick(std::array<std::string_view, 8>{"desktop", "daemon", "manager", "host", "store", "transport",
                                              "analytics", "unknown"},
              v);
}
std::string_view value_of(SetupFailureStep v) {
  return pick(std::array<std::string_view, 3>{"sign_in", "cli_install", "claude_plugin_install"}, v);
}
std::string_view value_of(SetupFailureDetail v) {
  return pick(std::array<std::string_view, 4>{"authentication_failed", "transport_failed", "resolve_failed",
                                              "install_failed"},
              v);
}

struct Shape {
  std::string_view kind, first_key, first, second_key, second, prefix, title, level;
  bool handled, flush_now;
};

Shape shape_of(const ErrorReport& report) {
  return std::visit(
      [](const auto& r) -> Shape {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, report::ApplicationPanic>)
          return {"application_panic",
                  "process",
                  value_of(r.process),
                  "component",
                  value_of(r.component),
                  "zel:panic:",
                  "Zel application panic",
                  "fatal",
                  false,
                  true};
        else if constexpr (std::is_same_v<R, frontend_report::ReactRenderCrash>)
          return {"react_render_crash",
                  "area",
                  value_of(r.area),
                  "error_class",
                  value_of(r.error_class),
                  "zel:react_render:",
                  "Zel React render crash",
                  "error",
                  true,
                  false};
        else if constexpr (std::is_same_v<R, frontend_report::JavascriptUnhandled>)
          return {"javascript_unhandled",
                  "mechanism",
                  value_of(r.mechanism),
                  "error_class",
                  value_of(r.error_class),
                  "zel:javascript:",
                  "Zel unhandled JavaScript error",
                  "error",
                  false,
                  false};
        else
          return {"setup_failure",
                  "step",
                  value_of(r.step),
                  "detail",
                  value_of(r.detail),
                  "zel:setup:",
                  "Zel setup operation failed",
                  "error",
                  true,
                  false};
      },
      report);
}

} // namespace

ErrorReport to_error_report(const FrontendErrorReport& report) {
  return std::visit([](const auto& r) -> ErrorReport { return r; },
                    static_cast<const FrontendErrorReport::variant&>(report));
}

std::optional<report::SetupFailure> setup_failure_of(const SetupStepCompletion& completion) {
  using R = std::optional<report::SetupFailure>;
  return std::visit(
      [](const auto& s) -> R {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, step_completion::SignIn>) {
          if (s.outcome == SignInOutcome::Failed)
            return report::SetupFailure{SetupFailureStep::SignIn, SetupFailureDetail::AuthenticationFailed};
          return std::nullopt;
        } else if constexpr (std::is_same_v<S, step_completion::CliInstall>) {
          if (std::holds_alternative<cli_result::Failed>(s.result))
            return report::SetupFailure{SetupFailureStep::CliInstall, SetupFailureDetail::TransportFailed};
          return std::nullopt;
        } else {
          const auto* failed = std::get_if<plugin_result::Failed>(&s.result);
          if (!failed) return std::nullopt;
          constexpr std::array<SetupFailureDetail, 3> details{SetupFailureDetail::ResolveFailed,
                                                              SetupFailureDetail::InstallFailed,
                                                              SetupFailureDetail::TransportFailed};
          return report::SetupFailure{SetupFailureStep::ClaudePluginInstall,
                                      details[static_cast<std::size_t>(failed->detail)]};
        }
      },
      static_cast<const SetupStepCompletion::variant&>(completion));
}

std::optional<ErrorReportEvent> error_report_properties(const ErrorReport& report, AnalyticsEmitter emitter,
                                                        AnalyticsSurface surface) {
  const bool desktop_owner = emitter == AnalyticsEmitter::Desktop && surface != AnalyticsSurface::Daemon;
  AnalyticsEmitter envelope_emitter = AnalyticsEmitter::Desktop;
  if (const auto* panic = std::get_if<report::ApplicationPanic>(&report)) {
    const bool allowed = panic->process == PanicProcess::Desktop
                             ? desktop_owner
                             : emitter == AnalyticsEmitter::Daemon && surface == AnalyticsSurface::Daemon;
    if (!allowed) return std::nullopt;
    envelope_emitter = emitter;
  } else if (!desktop_owner) {
    return std::nullopt;
  }
  const Shape shape = shape_of(report);
  ErrorReportEvent out;
  out.properties = event_envelope_properties(envelope_emitter, surface);
  out.properties["error_kind"] = json::Value::string(std::string(shape.kind));
  out.properties[std::string(shape.first_key)] = json::Value::string(std::string(shape.first));
  out.properties[std::string(shape.second_key)] = json::Value::string(std::string(shape.second));
  out.fingerprint = std::string(shape.prefix) + std::string(shape.first) + ":" + std::string(shape.second);
  out.title = shape.title;
  out.level = shape.level;
  out.handled = shape.handled;
  out.flush_now = shape.flush_now;
  return out;
}

PanicComponent component_for_panic_path(std::optional<std::string_view> path) {
  if (!path) return PanicComponent::Unknown;
  static constexpr std::pair<std::string_view, PanicComponent> fragments[] = {
      {"apps/desktop/", PanicComponent::Desktop},
      {"bins/zel/src/zeld", PanicComponent::Daemon},
      {"components/zel-manager/", PanicComponent::Manager},
      {"components/zel-host/", PanicComponent::Host},
      {"components/zel-store/", PanicComponent::Store},
      {"components/zel-transport", PanicComponent::Transport},
      {"components/zel-analytics/", PanicComponent::Analytics},
  };
  for (const auto& [fragment, component] : fragments)
    if (path->find(fragment) != std::string_view::npos) return component;
  return PanicComponent::Unknown;
}

} // namespace zel::analytics
