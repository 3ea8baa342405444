// The front-end's analytics records as the codec knows them: their type
// descriptions for the typed bindings (reading goes through frontend_reader).
#include "zel/analytics/contract.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
namespace a = zel::analytics;

#define ZEL_ANALYTICS_MODULE "zel_analytics::contract"

ZEL_JSON_DEFINE(a::ProductArea,
                unit_enum<Self>("ProductArea", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Overview, "Overview"), variant(Self::Inbox, "Inbox"),
                              variant(Self::Rooms, "Rooms"), variant(Self::Analytics, "Analytics"),
                              variant(Self::Sessions, "Sessions"), variant(Self::Agents, "Agents"),
                              variant(Self::Sonar, "Sonar"), variant(Self::Contacts, "Contacts"),
                              variant(Self::Settings, "Settings")))
ZEL_JSON_DEFINE(a::ParticipantKind, unit_enum<Self>("ParticipantKind", ZEL_ANALYTICS_MODULE)
                                        .rename_all(Rename::CamelCase)
                                        .variants(variant(Self::User, "User"), variant(Self::Agent, "Agent")))
ZEL_JSON_DEFINE(a::SharedArtifactKind, unit_enum<Self>("SharedArtifactKind", ZEL_ANALYTICS_MODULE)
                                           .rename_all(Rename::CamelCase)
                                           .variants(variant(Self::File, "File")))
ZEL_JSON_DEFINE(a::SharedArtifactSource, unit_enum<Self>("SharedArtifactSource", ZEL_ANALYTICS_MODULE)
                                             .rename_all(Rename::CamelCase)
                                             .variants(variant(Self::Ui, "Ui")))
ZEL_JSON_DEFINE(a::DaemonUnavailableReason, unit_enum<Self>("DaemonUnavailableReason", ZEL_ANALYTICS_MODULE)
                                                .rename_all(Rename::CamelCase)
                                                .variants(variant(Self::Offline, "Offline")))
ZEL_JSON_DEFINE(a::CliActionReason,
                unit_enum<Self>("CliActionReason", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Missing, "Missing"), variant(Self::Foreign, "Foreign"),
                              variant(Self::Dangling, "Dangling"), variant(Self::NeedsPath, "NeedsPath")))
ZEL_JSON_DEFINE(a::PluginActionReason,
                unit_enum<Self>("PluginActionReason", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Missing, "Missing"), variant(Self::Outdated, "Outdated"),
                              variant(Self::HostMissing, "HostMissing"),
                              variant(Self::SourceUnavailable, "SourceUnavailable")))
ZEL_JSON_DEFINE(a::SignInMethod,
                unit_enum<Self>("SignInMethod", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Browser, "Browser"), variant(Self::ApiKey, "ApiKey")))
ZEL_JSON_DEFINE(a::InstallAction,
                unit_enum<Self>("InstallAction", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Install, "Install"), variant(Self::Repair, "Repair")))
ZEL_JSON_DEFINE(a::PluginInstallAction,
                unit_enum<Self>("PluginInstallAction", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Install, "Install"), variant(Self::Update, "Update")))
ZEL_JSON_DEFINE(a::SignInOutcome,
                unit_enum<Self>("SignInOutcome", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Success, "Success"), variant(Self::Failed, "Failed"),
                              variant(Self::Cancelled, "Cancelled")))
ZEL_JSON_DEFINE(a::CliSuccessDetail,
                unit_enum<Self>("CliSuccessDetail", ZEL_ANALYTICS_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Linked, "Linked"), variant(Self::Copied, "Copied"),
                              variant(Self::AlreadyOurs, "AlreadyOurs"), variant(Self::Repaired, "Repaired")))
ZEL_JSON_DEFINE(a::CliUserActionDetail, unit_enum<Self>("CliUserActionDetail", ZEL_ANALYTICS_MODULE)
                                            .rename_all(Rename::CamelCase)
                                            .variants(variant(Self::Conflict, "Conflict"),
                                                      variant(Self::NeedsPathEntry, "NeedsPathEntry")))
ZEL_JSON_DEFINE(a::CliFailureDetail, unit_enum<Self>("CliFailureDetail", ZEL_ANALYTICS_MODULE)
                                         .rename_all(Rename::CamelCase)
                                         .variants(variant(Self::TransportFailed, "TransportFailed")))
ZEL_JSON_DEFINE(a::PluginSuccessDetail, unit_enum<Self>("PluginSuccessDetail", ZEL_ANALYTICS_MODULE)
                                            .rename_all(Rename::CamelCase)
                                            .variants(variant(Self::Done, "Done")))
ZEL_JSON_DEFINE(a::PluginFailureDetail, unit_enum<Self>("PluginFailureDetail", ZEL_ANALYTICS_MODULE)
                                            .rename_all(Rename::CamelCase)
                                            .variants(variant(Self::ResolveFailed, "ResolveFailed"),
                                                      variant(Self::InstallFailed, "InstallFailed"),
                                                      variant(Self::TransportFailed, "TransportFailed")))

namespace ss = a::setup_state;
ZEL_JSON_DEFINE(
    a::SetupState,
    tagged_enum<Self>("SetupState", ZEL_ANALYTICS_MODULE)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<ss::DaemonUnavailable>("DaemonUnavailable",
                                                        field("reason", &ss::DaemonUnavailable::reason)),
                  struct_variant<ss::SignInRequired>("SignInRequired"),
                  struct_variant<ss::CliActionRequired>("CliActionRequired",
                                                        field("reason", &ss::CliActionRequired::reason)),
                  struct_variant<ss::PluginActionRequired>(
                      "PluginActionRequired", field("reason", &ss::PluginActionRequired::reason)),
                  struct_variant<ss::Ready>("Ready")))

namespace st = a::setup_step;
ZEL_JSON_DEFINE(
    a::SetupStep,
    tagged_enum<Self>("SetupStep", ZEL_ANALYTICS_MODULE)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<st::SignIn>("SignIn", field("method", &st::SignIn::method)),
                  struct_variant<st::CliInstall>("CliInstall", field("action", &st::CliInstall::action)),
                  struct_variant<st::ClaudePluginInstall>("ClaudePluginInstall",
                                                          field("action", &st::ClaudePluginInstall::action))))

namespace cr = a::cli_result;
ZEL_JSON_DEFINE(a::CliInstallResult,
                tagged_enum<Self>("CliInstallResult", ZEL_ANALYTICS_MODULE)
                    .tag("kind")
                    .content("detail")
                    .rename_all(Rename::CamelCase)
                    .variants(newtype_variant("Success", &cr::Success::detail),
                              newtype_variant("NeedsUserAction", &cr::NeedsUserAction::detail),
                              newtype_variant("Failed", &cr::Failed::detail)))

namespace pr = a::plugin_result;
ZEL_JSON_DEFINE(a::PluginInstallResult, tagged_enum<Self>("PluginInstallResult", ZEL_ANALYTICS_MODULE)
                                            .tag("kind")
                                            .content("detail")
                                            .rename_all(Rename::CamelCase)
                                            .variants(newtype_variant("Success", &pr::Success::detail),
                                                      newtype_variant("Failed", &pr::Failed::detail)))

namespace sc = a::step_completion;
ZEL_JSON_DEFINE(
    a::SetupStepCompletion,
    tagged_enum<Self>("SetupStepCompletion", ZEL_ANALYTICS_MODULE)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<sc::SignIn>("SignIn", field("method", &sc::SignIn::method),
                                             field("outcome", &sc::SignIn::outcome)),
                  struct_variant<sc::CliInstall>("CliInstall", field("action", &sc::CliInstall::action),
                                                 field("result", &sc::CliInstall::result)),
                  struct_variant<sc::ClaudePluginInstall>("ClaudePluginInstall",
                                                          field("action", &sc::ClaudePluginInstall::action),
                                                          field("result", &sc::ClaudePluginInstall::result))))

namespace fe = a::frontend_event;
ZEL_JSON_DEFINE(
    a::FrontendAnalyticsEvent,
    tagged_enum<Self>("FrontendAnalyticsEvent", ZEL_ANALYTICS_MODULE)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<fe::SetupStateObserved>("SetupStateObserved",
                                                         field("state", &fe::SetupStateObserved::state)),
                  struct_variant<fe::SetupStepStarted>("SetupStepStarted",
                                                       field("step", &fe::SetupStepStarted::step)),
                  struct_variant<fe::SetupStepCompleted>("SetupStepCompleted",
                                                         field("step", &fe::SetupStepCompleted::step)),
                  struct_variant<fe::ProductAreaOpened>("ProductAreaOpened",
                                                        field("area", &fe::ProductAreaOpened::area)),
                  struct_variant<fe::ParticipantAddedToRoom>("ParticipantAddedToRoom",
                                                             field("participant",
                                                                   &fe::ParticipantAddedToRoom::participant)),
                  struct_variant<fe::ArtifactShared>("ArtifactShared",
                                                     field("artifact", &fe::ArtifactShared::artifact),
                                                     field("source", &fe::ArtifactShared::source))))

#include "zel/analytics/error_report.hpp"

#define ZEL_ERROR_REPORT_MODULE "zel_analytics::error_report"

ZEL_JSON_DEFINE(a::ErrorArea,
                unit_enum<Self>("ErrorArea", ZEL_ERROR_REPORT_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::App, "App"), variant(Self::Settings, "Settings"),
                              variant(Self::Agents, "Agents"), variant(Self::Accounts, "Accounts")))
ZEL_JSON_DEFINE(a::FrontendErrorClass,
                unit_enum<Self>("FrontendErrorClass", ZEL_ERROR_REPORT_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Error, "Error"), variant(Self::TypeError, "TypeError"),
                              variant(Self::RangeError, "RangeError"),
                              variant(Self::ReferenceError, "ReferenceError"),
                              variant(Self::SyntaxError, "SyntaxError"), variant(Self::Unknown, "Unknown")))
ZEL_JSON_DEFINE(a::JavascriptErrorMechanism,
                unit_enum<Self>("JavascriptErrorMechanism", ZEL_ERROR_REPORT_MODULE)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::WindowError, "WindowError"),
                              variant(Self::UnhandledRejection, "UnhandledRejection")))

namespace fr = a::frontend_report;
ZEL_JSON_DEFINE(
    a::FrontendErrorReport,
    tagged_enum<Self>("FrontendErrorReport", ZEL_ERROR_REPORT_MODULE)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<fr::ReactRenderCrash>("ReactRenderCrash",
                                                       field("area", &fr::ReactRenderCrash::area),
                                                       field("class", &fr::ReactRenderCrash::error_class)),
                  struct_variant<fr::JavascriptUnhandled>(
                      "JavascriptUnhandled", field("mechanism", &fr::JavascriptUnhandled::mechanism),
                      field("class", &fr::JavascriptUnhandled::error_class))))
