#include "table.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "zel/client/control.hpp"
#include "zel/client/operation_rows.hpp"
#include "zel/client/operation_types.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop::catalogue {
namespace {

// A relayed command's arguments: names from its row, descriptions from the
// types of the function type `Signature`.
template <const auto& Names, class Signature> struct RelayedArguments;
template <const auto& Names, class... T> struct RelayedArguments<Names, void(T...)> {
  static std::vector<ArgumentDescription> describe(json::TypeCollection& tc) {
    std::vector<ArgumentDescription> out;
    std::size_t i = 0;
    (out.push_back({std::string(Names[i++]), json::Codec<T>::describe(tc)}), ...);
    return out;
  }
};

template <class> struct OperationResult;
template <class R, class... P> struct OperationResult<client::Op<R> (client::Control::*)(P...) const> {
  using type = R;
};

// The result of the daemon operation `Operation`: "()" for nothing.
template <auto Operation> json::DataType describe_result(json::TypeCollection& tc) {
  using R = typename OperationResult<decltype(Operation)>::type;
  if constexpr (std::is_void_v<R>) {
    return json::DataType::tuple();
  } else {
    return json::Codec<R>::describe(tc);
  }
}

// Each relayed row's argument names, read from its row at compile time.
#define ZEL_RELAYED(name, arguments, doc)                                                                    \
  constexpr std::string_view name##_arguments = #arguments;                                                  \
  constexpr auto name##_names =                                                                              \
      client::row_argument_names<client::row_argument_count(name##_arguments)>(name##_arguments);
#include "zel/desktop/catalogue/commands.def"

// The order is the registration order and the order of the page's bindings.
constexpr CommandRow kCommands[] = {
#define ZEL_COMMAND(name, asynchronous, parameters, result, error, doc)                                      \
  {#name, asynchronous, parameters, result, ErrorPart::error, doc},
#define ZEL_RELAYED(name, arguments, doc)                                                                    \
  {#name,                                                                                                    \
   true,                                                                                                     \
   "",                                                                                                       \
   "",                                                                                                       \
   ErrorPart::Ipc,                                                                                           \
   doc,                                                                                                      \
   &RelayedArguments<name##_names, void(ZEL_OP_PARAMS(arguments))>::describe,                                \
   &describe_result<&client::Control::name>},
#include "zel/desktop/catalogue/commands.def"
};

// By binding key: connEvent, daemonEvent, daemonHealthEvent, ...
constexpr std::array<EventRow, 9> kEvents{{
    {"conn-event", "ConnEvent"},
    {"daemon-event", "DaemonEvent"},
    {"daemon-health-event", "DaemonHealthEvent"},
    {"desktop-update-progress", "DesktopUpdateProgress"},
    {"integration-setup-event", "IntegrationSetupEvent"},
    {"log-line", "LogLine"},
    {"open-chat", "OpenChat"},
    {"resync-event", "ResyncEvent"},
    {"sign-in-event", "SignInEvent"},
}};

constexpr NamedTypeRow kNamedTypes[] = {
    {"AccountInfo", "zel_domain::account::AccountInfo"},
    {"AccountRoomSnapshot", "zel_domain::roommsg::AccountRoomSnapshot"},
    {"ActivityLogEntry", "zel_domain::activity::ActivityLogEntry"},
    {"ActivityQuery", "zel_domain::activity::ActivityQuery"},
    {"AddablePeer", "zel_domain::chat::AddablePeer"},
    {"AnalyticsStatus", "zel_desktop::analytics::AnalyticsStatus"},
    {"ArchiveOpts", "zel_contract::ArchiveOpts"},
    {"Artifact", "zel_domain::artifact::Artifact"},
    {"ArtifactUpload", "zel_contract::ArtifactUpload"},
    {"AttentionResolution", "zel_domain::attention::AttentionResolution"},
    {"BillingBlock", "zel_domain::usage::BillingBlock"},
    {"ChatId", "zel_domain::ids::ChatId"},
    {"ChatMessage", "zel_domain::chat::ChatMessage"},
    {"ChatRoom", "zel_domain::chat::ChatRoom"},
    {"ClaudePluginAction", "zel_desktop::commands::ClaudePluginAction"},
    {"ClaudePluginInstall", "zel_desktop::commands::ClaudePluginInstall"},
    {"ClaudePluginResolve", "zel_desktop::commands::ClaudePluginResolve"},
    {"CliInstall", "zel_desktop::cli_install::CliInstall"},
    {"CliInstallScope", "zel_desktop::cli_install::CliInstallScope"},
    {"CliResolution", "zel_setup::cli::CliResolution"},
    {"CliUninstall", "zel_desktop::cli_install::CliUninstall"},
    {"ConnEvent", "zel_desktop::events::ConnEvent"},
    {"ConnStatus", "zel_ipc::conn::ConnStatus"},
    {"ContactRequest", "zel_domain::contacts::ContactRequest"},
    {"ContactsOverview", "zel_domain::contacts::ContactsOverview"},
    {"ContactsSnapshot", "zel_domain::contacts::ContactsSnapshot"},
    {"CopilotInstall", "zel_desktop::commands::CopilotInstall"},
    {"CopilotSetupStatus", "zel_desktop::commands::CopilotSetupStatus"},
    {"DaemonAutostart", "zel_desktop::daemon_autostart::DaemonAutostart"},
    {"DaemonAutostartStatus", "zel_desktop::daemon_autostart::DaemonAutostartStatus"},
    {"DaemonEvent", "zel_desktop::events::DaemonEvent"},
    {"DaemonHealth", "zel_desktop::daemon::DaemonHealth"},
    {"DaemonHealthEvent", "zel_desktop::events::DaemonHealthEvent"},
    {"DashboardSnapshot", "zel_domain::stats::DashboardSnapshot"},
    {"DeploymentStatus", "zel_domain::deployment::DeploymentStatus"},
    {"DesktopUpdateCheckResult", "zel_desktop::desktop_update::contracts::DesktopUpdateCheckResult"},
    {"DesktopUpdateEligibility", "zel_desktop::desktop_update::contracts::DesktopUpdateEligibility"},
    {"DesktopUpdateInstallResult", "zel_desktop::desktop_update::contracts::DesktopUpdateInstallResult"},
    {"DesktopUpdateProgress", "zel_desktop::desktop_update::contracts::DesktopUpdateProgress"},
    {"DesktopUpdateRing", "zel_desktop::desktop_update::contracts::DesktopUpdateRing"},
    {"DiscoverySnapshot", "zel_domain::discovery::DiscoverySnapshot"},
    {"DockerSandboxSupport", "zel_contract::DockerSandboxSupport"},
    {"EnsureOpts", "zel_contract::EnsureOpts"},
    {"Event", "zel_domain::event::Event"},
    {"ExperimentInfo", "zel_domain::experiment::ExperimentInfo"},
    {"ExperimentsSnapshot", "zel_domain::experiment::ExperimentsSnapshot"},
    {"FrontendAnalyticsEvent", "zel_analytics::contract::FrontendAnalyticsEvent"},
    {"FrontendErrorReport", "zel_analytics::error_report::FrontendErrorReport"},
    {"HandoffResult", "zel_desktop::desktop_update::contracts::HandoffResult"},
    {"HostSessionView", "zel_domain::status::HostSessionView"},
    {"HostThreadSettings", "zel_domain::host_session::HostThreadSettings"},
    {"IntegrationDesiredState", "zel_desktop::integration_setup::IntegrationDesiredState"},
    {"IntegrationProvider", "zel_desktop::integration_setup::IntegrationProvider"},
    {"IntegrationProviderDecision", "zel_desktop::commands::IntegrationProviderDecision"},
    {"IntegrationSetupEvent", "zel_desktop::events::IntegrationSetupEvent"},
    {"IntegrationSetupSnapshot", "zel_desktop::integration_setup::IntegrationSetupSnapshot"},
    {"IpcError", "zel_ipc::error::IpcError"},
    {"KickoffOutcome", "zel_contract::KickoffOutcome"},
    {"LogConfig", "zel_contract::LogConfig"},
    {"LogLine", "zel_desktop::events::LogLine"},
    {"LogSource", "zel_contract::LogSource"},
    {"LogTail", "zel_contract::LogTail"},
    {"ManagedSettingsStatusView", "zel_desktop::managed_settings::ManagedSettingsStatusView"},
    {"Message", "zel_domain::message::Message"},
    {"NodeStatus", "zel_domain::plan::NodeStatus"},
    {"NotificationPreferences", "zel_domain::attention::NotificationPreferences"},
    {"NotificationPreferencesState", "zel_desktop::commands::NotificationPreferencesState"},
    {"OpenChat", "zel_desktop::events::OpenChat"},
    {"OperatorBriefing", "zel_domain::host_session::OperatorBriefing"},
    {"OperatorBriefingFile", "zel_domain::host_session::OperatorBriefingFile"},
    {"OperatorBriefingView", "zel_domain::host_session::OperatorBriefingView"},
    {"Participant", "zel_domain::chat::Participant"},
    {"PeerArchive", "zel_domain::archive::PeerArchive"},
    {"PeerStatus", "zel_domain::status::PeerStatus"},
    {"ReachablePeer", "zel_domain::discovery::ReachablePeer"},
    {"ResolvedContact", "zel_domain::contacts::ResolvedContact"},
    {"ResyncEvent", "zel_desktop::events::ResyncEvent"},
    {"RoomActivityLevel", "zel_domain::agent_event::RoomActivityLevel"},
    {"RoomBoard", "zel_domain::roomboard::RoomBoard"},
    {"RoomHeadSnapshot", "zel_domain::roommsg::RoomHeadSnapshot"},
    {"RoomLocality", "zel_domain::artifact::RoomLocality"},
    {"RoomMessagePage", "zel_domain::roommsg::RoomMessagePage"},
    {"RoomMsgQuery", "zel_contract::RoomMsgQuery"},
    {"RoomOrg", "zel_domain::chat::RoomOrg"},
    {"RoomPlan", "zel_domain::plan::RoomPlan"},
    {"RoomRefreshReason", "zel_domain::roommsg::RoomRefreshReason"},
    {"RoomTask", "zel_domain::roomboard::RoomTask"},
    {"RoomWorkLane", "zel_domain::workitem::RoomWorkLane"},
    {"RuntimeDefaults", "zel_domain::agent_event::RuntimeDefaults"},
    {"RuntimeGaugeSnapshot", "zel_domain::agent_event::RuntimeGaugeSnapshot"},
    {"RuntimeModel", "zel_domain::host_session::RuntimeModel"},
    {"RuntimePermissionOutcome", "zel_domain::permission::RuntimePermissionOutcome"},
    {"RuntimePermissionRecord", "zel_domain::permission::RuntimePermissionRecord"},
    {"RuntimeProbeResult", "zel_contract::RuntimeProbeResult"},
    {"RuntimeTemplateOpts", "zel_contract::RuntimeTemplateOpts"},
    {"RuntimeTemplateSaveResult", "zel_contract::RuntimeTemplateSaveResult"},
    {"SendResult", "zel_domain::result::SendResult"},
    {"SignInEvent", "zel_desktop::events::SignInEvent"},
    {"SignInResult", "zel_desktop::commands::SignInResult"},
    {"StatuslineInstall", "zel_desktop::commands::StatuslineInstall"},
    {"Target", "zel_contract::Target"},
    {"TaskChange", "zel_domain::workitem::TaskChange"},
    {"TimeRange", "zel_domain::stats::TimeRange"},
    {"UpdateStatus", "zel_domain::update::UpdateStatus"},
    {"UsageReport", "zel_domain::usage::UsageReport"},
    {"UsageReportRequest", "zel_contract::UsageReportRequest"},
    {"UsageSessionsReport", "zel_domain::usage::UsageSessionsReport"},
    {"UsageSessionsRequest", "zel_contract::UsageSessionsRequest"},
    {"UserProfile", "zel_domain::discovery::UserProfile"},
    {"WindowAttentionSnapshot", "zel_domain::attention::WindowAttentionSnapshot"},
    {"WorkItem", "zel_domain::workitem::WorkItem"},
    {"WorkItemList", "zel_domain::workitem::WorkItemList"},
    {"WorkStatus", "zel_domain::workitem::WorkStatus"},
};

} // namespace

std::span<const CommandRow> command_rows() {
  return kCommands;
}
std::span<const EventRow> event_rows() {
  return kEvents;
}
std::span<const NamedTypeRow> named_types() {
  return kNamedTypes;
}

} // namespace zel::desktop::catalogue
