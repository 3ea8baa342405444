#include "zel/desktop/records/command_records.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::desktop;

ZEL_JSON_DEFINE(SignInResult,
                record<Self>("SignInResult", "zel_desktop::commands")
                    .doc("Result of a keyless desktop sign-in. The minted API key is intentionally not\n"
                         "returned; it is persisted through the daemon before this command resolves.")
                    .fields(field("profile", &Self::profile), field("base_url", &Self::base_url),
                            field("handle", &Self::handle)))

ZEL_JSON_DEFINE(
    SignInEvent,
    tagged_enum<Self>("SignInEvent", "zel_desktop::events")
        .doc("Non-secret sign-in progress for the account onboarding panel. The verifier,\n"
             "authorization code, id_token, and minted API key never cross into the WebView.")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<sign_in_event::BrowserUrl>(
                      "BrowserUrl", field("attempt", &sign_in_event::BrowserUrl::attempt),
                      field("url", &sign_in_event::BrowserUrl::url),
                      field("opened", &sign_in_event::BrowserUrl::opened)),
                  struct_variant<sign_in_event::WaitingForBrowser>(
                      "WaitingForBrowser", field("attempt", &sign_in_event::WaitingForBrowser::attempt)),
                  struct_variant<sign_in_event::DeviceCode>(
                      "DeviceCode", field("attempt", &sign_in_event::DeviceCode::attempt),
                      field("verification_url", &sign_in_event::DeviceCode::verification_url),
                      field("user_code", &sign_in_event::DeviceCode::user_code)),
                  struct_variant<sign_in_event::Minting>("Minting",
                                                         field("attempt", &sign_in_event::Minting::attempt)),
                  struct_variant<sign_in_event::SignedIn>("SignedIn",
                                                          field("attempt", &sign_in_event::SignedIn::attempt),
                                                          field("handle", &sign_in_event::SignedIn::handle))))

ZEL_JSON_DEFINE(NotificationPreferenceManagement,
                record<Self>("NotificationPreferenceManagement", "zel_desktop::commands")
                    .fields(field("direct_mentions", &Self::direct_mentions),
                            field("human_requests", &Self::human_requests),
                            field("task_updates", &Self::task_updates)))

ZEL_JSON_DEFINE(NotificationPreferencesState,
                record<Self>("NotificationPreferencesState", "zel_desktop::commands")
                    .fields(field("persisted", &Self::persisted), field("effective", &Self::effective),
                            field("managed", &Self::managed)))

ZEL_JSON_DEFINE(
    StatuslineInstall,
    tagged_enum<Self>("StatuslineInstall", "zel_desktop::commands")
        .doc("Outcome of wiring the Claude Code statusLine (the plan-limit gauge feed).")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<statusline::Installed>("Installed",
                                                        field("chained", &statusline::Installed::chained))
                      .doc("Installed; `chained` = a pre-existing custom statusline was preserved."),
                  struct_variant<statusline::Failed>("Failed", field("reason", &statusline::Failed::reason))))

ZEL_JSON_DEFINE(ClaudePluginAction,
                unit_enum<Self>("ClaudePluginAction", "zel_desktop::commands")
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Install, "Install"), variant(Self::Update, "Update")))

ZEL_JSON_DEFINE(
    ClaudePluginStage,
    unit_enum<Self>("ClaudePluginStage", "zel_desktop::commands")
        .doc("The real stages of an install/update run, in order. Reported on failure so the\n"
             "setup dialog reflects genuine progress rather than cosmetic phase timing.")
        .rename_all(Rename::CamelCase)
        .variants(variant(Self::ResolveInstaller, "ResolveInstaller")
                      .doc("Locating the bundled `zel` CLI and the bundled marketplace."),
                  variant(Self::Install, "Install")
                      .doc("Running `zel plugin install/update` (which drives `claude plugin ...`).")))

ZEL_JSON_DEFINE(
    ClaudePluginResolve,
    tagged_enum<Self>("ClaudePluginResolve", "zel_desktop::commands")
        .doc("Result of resolving the bundled plugin installer \xE2\x80\x94 the fast, standalone first step\n"
             "of the install dialog, split from the long install IPC so the dialog's \"resolve\"\n"
             "step reflects a real signal instead of sitting pending for the whole run.")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            struct_variant<claude_plugin::Resolved>("Resolved",
                                                    field("installer", &claude_plugin::Resolved::installer)),
            struct_variant<claude_plugin::Failed>("Failed", field("reason", &claude_plugin::Failed::reason))))

ZEL_JSON_DEFINE(
    ClaudePluginInstall,
    tagged_enum<Self>("ClaudePluginInstall", "zel_desktop::commands")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(unit_variant<claude_plugin::Done>("Done"),
                  struct_variant<claude_plugin::InstallFailed>(
                      "Failed",
                      field("stage", &claude_plugin::InstallFailed::stage)
                          .doc("Which real step failed, so the UI marks that step (not every step) as\n"
                               "failed instead of painting a failed run all-green."),
                      field("reason", &claude_plugin::InstallFailed::reason))))

ZEL_JSON_DEFINE(CopilotInstallStage,
                unit_enum<Self>("CopilotInstallStage", "zel_desktop::commands")
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::ResolveInstaller, "ResolveInstaller"),
                              variant(Self::Install, "Install"), variant(Self::VerifyStatus, "VerifyStatus")))

ZEL_JSON_DEFINE(
    CopilotSetupStatus,
    tagged_enum<Self>("CopilotSetupStatus", "zel_desktop::commands")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            struct_variant<copilot_setup::Ready>("Ready", field("report", &copilot_setup::Ready::report)),
            struct_variant<copilot_setup::Failed>("Failed", field("reason", &copilot_setup::Failed::reason))))

ZEL_JSON_DEFINE(
    CopilotInstall,
    tagged_enum<Self>("CopilotInstall", "zel_desktop::commands")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<copilot_setup::Done>("Done", field("report", &copilot_setup::Done::report)),
                  struct_variant<copilot_setup::InstallFailed>(
                      "Failed", field("stage", &copilot_setup::InstallFailed::stage),
                      field("reason", &copilot_setup::InstallFailed::reason))))
