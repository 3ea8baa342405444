#include "zel/desktop/records/autostart_records.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::desktop;

ZEL_JSON_DEFINE(
    DaemonAutostart,
    tagged_enum<Self>("DaemonAutostart", "zel_desktop::daemon_autostart")
        .doc("The outcome of flipping the toggle — mirrors `CliInstall`'s shape so the footer renders\n"
             "success and permission errors uniformly.")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            unit_variant<AutostartEnabled>("Enabled").doc(
                "Background service installed + verified running on our binary."),
            unit_variant<AutostartDisabled>("Disabled")
                .doc("Background service removed; an unsupervised daemon was respawned for continuity."),
            struct_variant<AutostartFailed>("Failed", field("reason", &AutostartFailed::reason))
                .doc("The flip failed; `reason` is the CLI's stderr / a precondition message.")))

ZEL_JSON_DEFINE(
    DaemonAutostartStatus,
    record<Self>("DaemonAutostartStatus", "zel_desktop::daemon_autostart")
        .doc("Whether the background-autostart service is on, and whether this build can install one.")
        .rename_all(Rename::CamelCase)
        .fields(
            field("enabled", &Self::enabled)
                .doc("OUR desktop-managed service is installed and supervising this config dir. Scoped to\n"
                     "a bundled (`.app`) `ExecStart` so a user's standalone-CLI service doesn't read as\n"
                     "\"on\" (and so the toggle never uninstalls one it didn't create)."),
            field("supported", &Self::supported)
                .doc("This build can install background autostart at all. False for an AppImage (transient\n"
                     "mount → no stable target) or an OS with no backend; the UI disables the toggle and\n"
                     "shows [`Self::reason`]."),
            field("reason", &Self::reason)
                .doc("When `!supported`, the user-facing reason (e.g. the AppImage / unsupported-OS hint).")))
