#include "zel/desktop/records/daemon_health.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::desktop;

ZEL_JSON_DEFINE(
    DaemonHealth,
    tagged_enum<Self>("DaemonHealth", "zel_desktop::daemon")
        .doc("The durable daemon-lifecycle health the app surfaces as a banner (doc 39). Produced\n"
             "at startup by [`ensure_running`] and stored in `AppState.daemon_health`, read on\n"
             "mount via the `daemon_health` command (the connection monitor updates it + emits an\n"
             "event for live changes — Phase 6). Durable, NOT a one-shot startup event: `ensure_running`\n"
             "runs in setup *before* the WebView subscribes, so a fired event would be lost.")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            unit_variant<HealthHealthy>("Healthy").doc(
                "A daemon of our version is serving the socket (or we just spawned/replaced one),\n"
                "or an unsupervised drift the red tray \"Drift\" face already covers — no banner."),
            struct_variant<HealthForeignDaemon>(
                "ForeignDaemon",
                field("running_version", &HealthForeignDaemon::running_version).rename("runningVersion"))
                .doc("A different-version daemon is running under an external supervisor; the app\n"
                     "connects to it as-is and the banner guides `zel daemon uninstall` (`bg-destructive`)."),
            unit_variant<HealthStopBlocked>("StopBlocked")
                .doc("A \"Stop daemon\" attempt was defeated — the daemon went down then a supervisor\n"
                     "brought it back. The banner guides `zel daemon uninstall` (`bg-warning`).")))
