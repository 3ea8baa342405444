#include "zel/domain/update.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
DataType nullable_number(TypeCollection&) { return DataType::nullable(DataType::prim(Primitive::F64)); }
}  // namespace

ZEL_JSON_DEFINE(
    zel::domain::UpdateState,
    unit_enum<Self>("UpdateState", "zel_domain::update")
        .doc("Result of comparing the running build with the newest release tag. Only\n"
             "`UpdateAvailable` asks the user to update; a development tree past the\n"
             "latest tag is `DevAhead` and is never nagged.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::UpToDate, "UpToDate").doc("On the newest release exactly."),
                  variant(Self::UpdateAvailable, "UpdateAvailable")
                      .doc("A newer release exists; the only state that asks the user to update."),
                  variant(Self::DevAhead, "DevAhead")
                      .doc("Newer than the latest tag (a development or CI working tree); never asks."),
                  variant(Self::Unknown, "Unknown")
                      .doc("No verdict: no network, an unparsable version, or the check is disabled.")))

ZEL_JSON_DEFINE(
    zel::domain::InstallChannel,
    unit_enum<Self>("InstallChannel", "zel_domain::update")
        .doc("Where the running daemon was installed; decides the upgrade instruction.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Homebrew, "Homebrew").doc("Installed with Homebrew (`brew upgrade zel`)."),
                  variant(Self::AppBundle, "AppBundle")
                      .doc("The daemon inside the desktop app bundle; updated by updating the app."),
                  variant(Self::Shell, "Shell").doc("Installed by the release shell installer script."),
                  variant(Self::Unknown, "Unknown")
                      .doc("A development build or custom path; points at the releases page.")))

ZEL_JSON_DEFINE(
    zel::domain::UpdateStatus,
    record<Self>("UpdateStatus", "zel_domain::update")
        .doc("The single update-availability answer every surface reads.")
        .fields(field("current", &Self::current).doc("Version of the running daemon build."),
                field("latest", &Self::latest)
                    .doc("Newest release tag without its leading `v`; `None` until a check succeeds."),
                field("state", &Self::state).doc("The comparison verdict."),
                field("channel", &Self::channel).doc("How this daemon was installed; decides `upgrade_hint`."),
                field("upgrade_hint", &Self::upgrade_hint)
                    .doc("The upgrade instruction for the channel; `None` unless an update is available."),
                field("checked_at", &Self::checked_at)
                    .doc("When the last check ran (unix seconds); `None` before the first check.")
                    .describe_as(nullable_number)))
