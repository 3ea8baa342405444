// The named definitions of the desktop records that cross to the page: module
// path and doc text of each, and the managed-settings descriptions the bindings
// rely on. A record the bindings lack fails the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zel/json/registry.hpp"

namespace {

using zel::json::Registry;
using zel::json::TypeCollection;

struct Definition {
  const char* name;
  const char* module_path;
  const char* doc;
};

const Definition kDefinitions[] = {
    {"DaemonEvent", "zel_desktop::events",
     " A daemon event forwarded to the WebView (peer state, inbound message, …)."},
    {"DaemonAutostartStatus", "zel_desktop::daemon_autostart",
     " Whether the background-autostart service is on, and whether this build can install one."},
    {"ConnEvent", "zel_desktop::events", " A connection-status transition forwarded to the WebView."},
    {"ManagedSettingsSource", "zel_desktop::managed_settings", ""},
    {"DesktopUpdateSurface", "zel_desktop::desktop_update::contracts", ""},
    {"IntegrationProvider", "zel_desktop::integration_setup", ""},
    {"DaemonAutostart", "zel_desktop::daemon_autostart",
     " The outcome of flipping the toggle — mirrors `CliInstall`'s shape so the footer renders\n"
     " success and permission errors uniformly."},
    {"LogLine", "zel_desktop::events",
     " One line of a peer's log, streamed to the WebView while a Logs pane is open."},
    {"IntegrationFailure", "zel_desktop::integration_setup", ""},
    {"ManagedSettingsStatusView", "zel_desktop::managed_settings", ""},
    {"HandoffResult", "zel_desktop::desktop_update::contracts", ""},
    {"ProviderIntegrationStatus", "zel_desktop::integration_setup", ""},
    {"DesktopUpdateInstallResult", "zel_desktop::desktop_update::contracts", ""},
    {"FirstScanStatus", "zel_desktop::integration_setup", ""},
    {"ManagedCliStatus", "zel_desktop::integration_setup", ""},
    {"DesktopUpdateErrorCode", "zel_desktop::desktop_update::contracts", ""},
    {"DesktopUpdateProgress", "zel_desktop::desktop_update::contracts", ""},
    {"IntegrationSetupSnapshot", "zel_desktop::integration_setup", ""},
    {"ManagedSettingsValue", "zel_desktop::managed_settings", ""},
    {"ResyncEvent", "zel_desktop::events",
     " The daemon event stream resumed after a gap (a daemon restart or a dropped\n"
     " connection): events may have been missed, so the WebView re-hydrates its\n"
     " daemon-derived state. A bare marker — no payload."},
    {"DesktopUpdateRing", "zel_desktop::desktop_update::contracts", ""},
    {"IntegrationDesiredState", "zel_desktop::integration_setup", ""},
    {"DaemonHealthEvent", "zel_desktop::events",
     " A daemon-lifecycle health transition forwarded to the WebView (doc 39). The banner\n"
     " reads the durable state on mount via the `daemon_health` command, then stays live via\n"
     " this event (read-on-mount + events-for-updates; doc-37 P1 — a missed event must not\n"
     " lose the state, so the command read is the source of truth, the event a nudge)."},
    {"ManagedSettingView", "zel_desktop::managed_settings", ""},
    {"SignInEvent", "zel_desktop::events",
     " Non-secret sign-in progress for the account onboarding panel. The verifier,\n"
     " authorization code, id_token, and minted API key never cross into the WebView."},
    {"IntegrationOperation", "zel_desktop::integration_setup", ""},
    {"IntegrationSetupEvent", "zel_desktop::events", ""},
    {"ManagedSettingErrorViewKind", "zel_desktop::managed_settings", ""},
    {"OpenChat", "zel_desktop::events",
     " Emitted on app-activate (a clicked notification) to route the WebView to the\n"
     " message's chat. Carries the target stashed when the notification was shown."},
    {"DesktopUpdateEligibility", "zel_desktop::desktop_update::contracts", ""},
    {"IntegrationObservedState", "zel_desktop::integration_setup", ""},
    {"ManagedSettingErrorView", "zel_desktop::managed_settings", ""},
    {"DesktopUpdateCheckResult", "zel_desktop::desktop_update::contracts", ""},
};

TEST(NamedDefinitions, PathsAndDocsOfThePageRecords) {
  ASSERT_EQ(std::size(kDefinitions), 33u);
  for (const auto& d : kDefinitions) {
    const std::string path = std::string(d.module_path) + "::" + d.name;
    const auto* type = Registry::global().find(path);
    if (!type) {
      ADD_FAILURE() << path << " is not declared";
      continue;
    }
    TypeCollection tc;
    type->describe(tc);
    const auto* named = tc.find(path);
    ASSERT_NE(named, nullptr) << path;
    EXPECT_EQ(named->name, d.name);
    EXPECT_EQ(named->module_path, d.module_path);
    EXPECT_EQ(named->doc, d.doc) << path;
  }
}

} // namespace
