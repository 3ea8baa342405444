#pragma once
// The product-event contract: who sends (emitter and surface), the events that
// exist with the closed value sets they carry, and the front-end's records that
// arrive as command arguments. Property forms live in properties.hpp.

#include <cstdint>
#include <string_view>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::analytics {

enum class AnalyticsEmitter : std::uint8_t { Desktop, Daemon };
enum class AnalyticsSurface : std::uint8_t { Public, Full, Daemon };

// "desktop"/"daemon" and "public"/"full"/"daemon".
std::string_view property_value(AnalyticsEmitter emitter);
std::string_view property_value(AnalyticsSurface surface);
// "Desktop"/"Daemon" and "Public"/"Full"/"Daemon", as error texts name them.
std::string_view message_name(AnalyticsEmitter emitter);
std::string_view message_name(AnalyticsSurface surface);

// Value sets of the desktop's and the daemon's own events.
enum class LaunchMode : std::uint8_t { Normal, Tray };
enum class WorkDelivery : std::uint8_t { Bound, Prompted, Waiting };
enum class AgentProvider : std::uint8_t { Generic, ClaudeCode, Codex, Copilot, Other };
enum class RuntimeOwnership : std::uint8_t { None, AttachInbox, Owned };
enum class RuntimeTransportKind : std::uint8_t {
  None,
  AttachInbox,
  CodexAppServer,
  CopilotSdk,
  Acp,
  Pty,
  Generic
};
enum class ExecutionIsolation : std::uint8_t { None, Host, DockerSandbox };
enum class ControlChannel : std::uint8_t { NotApplicable, Stdio, Websocket };
enum class WorkspaceMode : std::uint8_t { NotApplicable, HostWorkspace, SandboxPrivateClone, SandboxNoClone };
enum class RuntimeTrigger : std::uint8_t { Manual, Message, Kickoff, Resume, Restart, Other };
enum class WorkItemLayer : std::uint8_t { PrivateLane, SharedBoard };
enum class ParticipantRefusalReason : std::uint8_t {
  TerminalOccupied,
  TerminalOffline,
  TerminalCredentialInvalid,
  TerminalUnverified
};
enum class DaemonAvailability : std::uint8_t { Available, Unavailable, Unknown };
enum class DaemonSupervision : std::uint8_t { BackgroundService, Unsupervised, Unknown };
enum class AutostartState : std::uint8_t { Enabled, Disabled, Unsupported, Unknown };
enum class DaemonStartupOutcome : std::uint8_t { Ready, Started, Foreign, Deferred, Failed, BlockedByUpdate };
enum class DaemonLauncher : std::uint8_t { Desktop, LoginService, Cli, Unknown };

// The front-end's enums (camelCase in JSON, snake_case as properties).
enum class ProductArea : std::uint8_t {
  Overview,
  Inbox,
  Rooms,
  Analytics,
  Sessions,
  Agents,
  Sonar,
  Contacts,
  Settings
};
enum class ParticipantKind : std::uint8_t { User, Agent };
enum class SharedArtifactKind : std::uint8_t { File };
enum class SharedArtifactSource : std::uint8_t { Ui };

enum class DaemonUnavailableReason : std::uint8_t { Offline };
enum class CliActionReason : std::uint8_t { Missing, Foreign, Dangling, NeedsPath };
enum class PluginActionReason : std::uint8_t { Missing, Outdated, HostMissing, SourceUnavailable };

enum class SignInMethod : std::uint8_t { Browser, ApiKey };
enum class InstallAction : std::uint8_t { Install, Repair };
enum class PluginInstallAction : std::uint8_t { Install, Update };
enum class SignInOutcome : std::uint8_t { Success, Failed, Cancelled };
enum class CliSuccessDetail : std::uint8_t { Linked, Copied, AlreadyOurs, Repaired };
enum class CliUserActionDetail : std::uint8_t { Conflict, NeedsPathEntry };
enum class CliFailureDetail : std::uint8_t { TransportFailed };
enum class PluginSuccessDetail : std::uint8_t { Done };
enum class PluginFailureDetail : std::uint8_t { ResolveFailed, InstallFailed, TransportFailed };

namespace setup_state {
struct DaemonUnavailable {
  DaemonUnavailableReason reason{};
  bool operator==(const DaemonUnavailable&) const = default;
};
struct SignInRequired {
  bool operator==(const SignInRequired&) const = default;
};
struct CliActionRequired {
  CliActionReason reason{};
  bool operator==(const CliActionRequired&) const = default;
};
struct PluginActionRequired {
  PluginActionReason reason{};
  bool operator==(const PluginActionRequired&) const = default;
};
struct Ready {
  bool operator==(const Ready&) const = default;
};
} // namespace setup_state
struct SetupState
    : std::variant<setup_state::DaemonUnavailable, setup_state::SignInRequired,
                   setup_state::CliActionRequired, setup_state::PluginActionRequired, setup_state::Ready> {
  using variant::variant;
};

namespace setup_step {
struct SignIn {
  SignInMethod method{};
  bool operator==(const SignIn&) const = default;
};
struct CliInstall {
  InstallAction action{};
  bool operator==(const CliInstall&) const = default;
};
struct ClaudePluginInstall {
  PluginInstallAction action{};
  bool operator==(const ClaudePluginInstall&) const = default;
};
} // namespace setup_step
struct SetupStep : std::variant<setup_step::SignIn, setup_step::CliInstall, setup_step::ClaudePluginInstall> {
  using variant::variant;
};

namespace cli_result {
struct Success {
  CliSuccessDetail detail{};
  bool operator==(const Success&) const = default;
};
struct NeedsUserAction {
  CliUserActionDetail detail{};
  bool operator==(const NeedsUserAction&) const = default;
};
struct Failed {
  CliFailureDetail detail{};
  bool operator==(const Failed&) const = default;
};
} // namespace cli_result
struct CliInstallResult : std::variant<cli_result::Success, cli_result::NeedsUserAction, cli_result::Failed> {
  using variant::variant;
};

namespace plugin_result {
struct Success {
  PluginSuccessDetail detail{};
  bool operator==(const Success&) const = default;
};
struct Failed {
  PluginFailureDetail detail{};
  bool operator==(const Failed&) const = default;
};
} // namespace plugin_result
struct PluginInstallResult : std::variant<plugin_result::Success, plugin_result::Failed> {
  using variant::variant;
};

namespace step_completion {
struct SignIn {
  SignInMethod method{};
  SignInOutcome outcome{};
  bool operator==(const SignIn&) const = default;
};
struct CliInstall {
  InstallAction action{};
  CliInstallResult result{};
  bool operator==(const CliInstall&) const = default;
};
struct ClaudePluginInstall {
  PluginInstallAction action{};
  PluginInstallResult result{};
  bool operator==(const ClaudePluginInstall&) const = default;
};
} // namespace step_completion
struct SetupStepCompletion : std::variant<step_completion::SignIn, step_completion::CliInstall,
                                          step_completion::ClaudePluginInstall> {
  using variant::variant;
};

namespace frontend_event {
struct SetupStateObserved {
  SetupState state;
  bool operator==(const SetupStateObserved&) const = default;
};
struct SetupStepStarted {
  SetupStep step;
  bool operator==(const SetupStepStarted&) const = default;
};
struct SetupStepCompleted {
  SetupStepCompletion step;
  bool operator==(const SetupStepCompleted&) const = default;
};
struct ProductAreaOpened {
  ProductArea area{};
  bool operator==(const ProductAreaOpened&) const = default;
};
struct ParticipantAddedToRoom {
  ParticipantKind participant{};
  bool operator==(const ParticipantAddedToRoom&) const = default;
};
struct ArtifactShared {
  SharedArtifactKind artifact{};
  SharedArtifactSource source{};
  bool operator==(const ArtifactShared&) const = default;
};
} // namespace frontend_event
// What the page reports through `track_analytics_event`.
struct FrontendAnalyticsEvent
    : std::variant<frontend_event::SetupStateObserved, frontend_event::SetupStepStarted,
                   frontend_event::SetupStepCompleted, frontend_event::ProductAreaOpened,
                   frontend_event::ParticipantAddedToRoom, frontend_event::ArtifactShared> {
  using variant::variant;
};

// One product event of the contract; the variant index is the event's place
// in the contract, which the allow sets are written over.
namespace product {
struct AppStarted {
  LaunchMode launch_mode{};
};
struct SetupStateObserved {
  SetupState state;
};
struct SetupStepStarted {
  SetupStep step;
};
struct SetupStepCompleted {
  SetupStepCompletion step;
};
struct ProductAreaOpened {
  ProductArea area{};
};
struct WorkKickedOff {
  WorkDelivery delivery{};
};
struct SharedWorkCompleted {};
struct SetupReadyReached {};
struct AgentIdentityCreated {
  AgentProvider provider{};
  RuntimeOwnership runtime_ownership{};
  RuntimeTransportKind runtime_transport{};
  ExecutionIsolation execution_isolation{};
  ControlChannel control_channel{};
  WorkspaceMode workspace_mode{};
};
struct AgentRuntimeStarted {
  AgentIdentityCreated agent;
  RuntimeTrigger trigger{};
};
struct WorkItemCreated {
  WorkItemLayer layer{};
};
struct ParticipantAddedToRoom {
  ParticipantKind participant{};
  ParticipantKind actor{};
};
struct ParticipantAddRefused {
  ParticipantRefusalReason reason{};
};
struct ArtifactShared {
  SharedArtifactKind artifact{};
  SharedArtifactSource source{};
};
struct DaemonStartupObserved {
  DaemonAvailability availability{};
  DaemonSupervision supervision{};
  AutostartState autostart{};
  DaemonStartupOutcome outcome{};
};
struct DaemonProcessStarted {
  DaemonLauncher launcher{};
  DaemonSupervision supervision{};
};
struct DaemonBackgroundSettingChanged {
  bool enabled = false;
};
} // namespace product

using ProductEvent =
    std::variant<product::AppStarted, product::SetupStateObserved, product::SetupStepStarted,
                 product::SetupStepCompleted, product::ProductAreaOpened, product::WorkKickedOff,
                 product::SharedWorkCompleted, product::SetupReadyReached, product::AgentIdentityCreated,
                 product::AgentRuntimeStarted, product::WorkItemCreated, product::ParticipantAddedToRoom,
                 product::ParticipantAddRefused, product::ArtifactShared, product::DaemonStartupObserved,
                 product::DaemonProcessStarted, product::DaemonBackgroundSettingChanged>;

// "app_started", "setup_state_observed", ...
std::string_view event_name(const ProductEvent& event);

// The contract event of the same meaning (a participant is added by the user,
// an artifact is a file shared from the UI).
ProductEvent to_product_event(const FrontendAnalyticsEvent& event);

} // namespace zel::analytics

ZEL_JSON_DECLARE(zel::analytics::ProductArea)
ZEL_JSON_DECLARE(zel::analytics::ParticipantKind)
ZEL_JSON_DECLARE(zel::analytics::SharedArtifactKind)
ZEL_JSON_DECLARE(zel::analytics::SharedArtifactSource)
ZEL_JSON_DECLARE(zel::analytics::DaemonUnavailableReason)
ZEL_JSON_DECLARE(zel::analytics::CliActionReason)
ZEL_JSON_DECLARE(zel::analytics::PluginActionReason)
ZEL_JSON_DECLARE(zel::analytics::SignInMethod)
ZEL_JSON_DECLARE(zel::analytics::InstallAction)
ZEL_JSON_DECLARE(zel::analytics::PluginInstallAction)
ZEL_JSON_DECLARE(zel::analytics::SignInOutcome)
ZEL_JSON_DECLARE(zel::analytics::CliSuccessDetail)
ZEL_JSON_DECLARE(zel::analytics::CliUserActionDetail)
ZEL_JSON_DECLARE(zel::analytics::CliFailureDetail)
ZEL_JSON_DECLARE(zel::analytics::PluginSuccessDetail)
ZEL_JSON_DECLARE(zel::analytics::PluginFailureDetail)
ZEL_JSON_DECLARE(zel::analytics::SetupState)
ZEL_JSON_DECLARE(zel::analytics::SetupStep)
ZEL_JSON_DECLARE(zel::analytics::CliInstallResult)
ZEL_JSON_DECLARE(zel::analytics::PluginInstallResult)
ZEL_JSON_DECLARE(zel::analytics::SetupStepCompletion)
ZEL_JSON_DECLARE(zel::analytics::FrontendAnalyticsEvent)
