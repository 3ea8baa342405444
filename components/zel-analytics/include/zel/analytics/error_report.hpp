#pragma once
// Error reports: the page's crash reports, native panics and set-up failures,
// each made of fixed vocabularies only, and the exception event's properties,
// fingerprint, title and level.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zel/analytics/contract.hpp"
#include "zel/analytics/sink.hpp"

namespace zel::analytics {

enum class ErrorArea : std::uint8_t { App, Settings, Agents, Accounts };
enum class FrontendErrorClass : std::uint8_t {
  Error,
  TypeError,
  RangeError,
  ReferenceError,
  SyntaxError,
  Unknown
};
enum class JavascriptErrorMechanism : std::uint8_t { WindowError, UnhandledRejection };

namespace frontend_report {
struct ReactRenderCrash {
  ErrorArea area{};
  FrontendErrorClass error_class{};
  bool operator==(const ReactRenderCrash&) const = default;
};
struct JavascriptUnhandled {
  JavascriptErrorMechanism mechanism{};
  FrontendErrorClass error_class{};
  bool operator==(const JavascriptUnhandled&) const = default;
};
} // namespace frontend_report
// What the page reports through `report_error`.
struct FrontendErrorReport
    : std::variant<frontend_report::ReactRenderCrash, frontend_report::JavascriptUnhandled> {
  using variant::variant;
};

enum class PanicProcess : std::uint8_t { Desktop, Daemon };
enum class PanicComponent : std::uint8_t {
  Desktop,
  Daemon,
  Manager,
  Host,
  Store,
  Transport,
  Analytics,
  Unknown
};
enum class SetupFailureStep : std::uint8_t { SignIn, CliInstall, ClaudePluginInstall };
enum class SetupFailureDetail : std::uint8_t {
  AuthenticationFailed,
  TransportFailed,
  ResolveFailed,
  InstallFailed
};

namespace report {
struct ApplicationPanic {
  PanicProcess process{};
  PanicComponent component{};
};
struct SetupFailure {
  SetupFailureStep step{};
  SetupFailureDetail detail{};
};
} // namespace report
using ErrorReport = std::variant<report::ApplicationPanic, frontend_report::ReactRenderCrash,
                                 frontend_report::JavascriptUnhandled, report::SetupFailure>;

ErrorReport to_error_report(const FrontendErrorReport& report);

// The set-up failure a completed step reports, if it failed.
std::optional<report::SetupFailure> setup_failure_of(const SetupStepCompletion& completion);

struct ErrorReportEvent {
  std::string fingerprint;
  std::string_view title;
  std::string_view level; // "error" or "fatal"
  Properties properties;
  bool handled = false;
  bool flush_now = false;
};

// Nothing when this owner may not send the report.
std::optional<ErrorReportEvent> error_report_properties(const ErrorReport& report, AnalyticsEmitter emitter,
                                                        AnalyticsSurface surface);

// The component whose source directory the path lies in ("unknown" without one).
PanicComponent component_for_panic_path(std::optional<std::string_view> path);

} // namespace zel::analytics

ZEL_JSON_DECLARE(zel::analytics::ErrorArea)
ZEL_JSON_DECLARE(zel::analytics::FrontendErrorClass)
ZEL_JSON_DECLARE(zel::analytics::JavascriptErrorMechanism)
ZEL_JSON_DECLARE(zel::analytics::FrontendErrorReport)
