#include "zel/domain/update.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::UpdateState,
    unit_enum<Self>("UpdateState", "zel_domain::update")
        .doc("The result of comparing the running build against the newest release tag.\n"
             "\n"
             "The crucial case is [`DevAhead`](UpdateState::DevAhead): every developer's working\n"
             "tree is git-describe `base-N-gSHA` *past* the latest tag, and must **never** nag\n"
             "(doc 37 \u00a72.4 \u2014 the single most important rule here).")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::UpToDate, "UpToDate").doc("On the newest release exactly."),
                  variant(Self::UpdateAvailable, "UpdateAvailable")
                      .doc("A newer release exists \u2014 the only state that nags."),
                  variant(Self::DevAhead, "DevAhead")
                      .doc("Newer than the latest tag (a dev/CI working tree) \u2014 never nag."),
                  variant(Self::Unknown, "Unknown")
                      .doc("Couldn't determine (no network, unparseable version, check disabled).")))

ZEL_JSON_DEFINE(
    zel::domain::InstallChannel,
    unit_enum<Self>("InstallChannel", "zel_domain::update")
        .doc("Where the running daemon was installed \u2014 drives the *upgrade instruction*,\n"
             "which differs per world even though the *check* is identical. Derived from the\n"
             "running `zeld`'s own exe path (see `zel_update::detect_channel`).")
        .rename_all(Rename::SnakeCase)
        .variants(
            variant(Self::Homebrew, "Homebrew").doc("Installed via Homebrew \u2192 `brew upgrade zel`."),
            variant(Self::AppBundle, "AppBundle")
                .doc("Shipped as a sidecar inside the desktop `.app` bundle \u2192 update the app."),
            variant(Self::Shell, "Shell")
                .doc("Installed by the release's shell installer script \u2192 `zel update` once the\n"
                     "self-updater is switched on, else re-run the install script."),
            variant(Self::Unknown, "Unknown")
                .doc("A dev build / custom path \u2014 point at the releases page.")))

ZEL_JSON_DEFINE(
    zel::domain::UpdateStatus,
    record<Self>("UpdateStatus", "zel_domain::update")
        .doc("The single update-availability answer every surface reads.\n"
             "\n"
             "Built by the daemon's daily check and cached in manager memory; the desktop\n"
             "footer, `zel update`/`zel doctor`, and the CLI nudge all read this one value\n"
             "(none of them touches the network on the hot path).")
        .fields(
            field("current", &Self::current)
                .doc("The running build (`zel_version::build_version()` \u2014 git-describe in dev,\n"
                     "clean `X.Y.Z` on a tag)."),
            field("latest", &Self::latest)
                .doc("The newest release tag (leading `v` stripped). `None` until a check\n"
                     "succeeds, or whenever the check couldn't reach GitHub."),
            field("state", &Self::state).doc("The comparison verdict."),
            field("channel", &Self::channel).doc("How this daemon was installed (drives `upgrade_hint`)."),
            field("upgrade_hint", &Self::upgrade_hint)
                .doc("The channel-appropriate upgrade instruction (a copy-pasteable command, or a\n"
                     "pointer to download the latest release). `None` unless an update is available."),
            field("checked_at", &Self::checked_at)
                .doc("When the last check ran (epoch seconds). `None` before the first check.")
                .describe_as(zel::domain::detail::number)))
