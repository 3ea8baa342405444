#include "zel/desktop/desktop_update/contracts.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::desktop_update;

namespace {
constexpr std::string_view kModule = "zel_desktop::desktop_update::contracts";
} // namespace

// The byte counters are described as plain numbers for the page.
ZEL_JSON_DEFINE(DesktopUpdateRing, unit_enum<Self>("DesktopUpdateRing", kModule)
                                       .rename_all(Rename::CamelCase)
                                       .variants(variant(Self::Stable, "Stable"), variant(Self::Beta, "Beta"),
                                                 variant(Self::Nightly, "Nightly")))

ZEL_JSON_DEFINE(DesktopUpdateSurface,
                unit_enum<Self>("DesktopUpdateSurface", kModule)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Public, "Public"), variant(Self::Full, "Full")))

ZEL_JSON_DEFINE(DesktopUpdateErrorCode,
                unit_enum<Self>("DesktopUpdateErrorCode", kModule)
                    .variants(variant(Self::AlreadyInstalling, "AlreadyInstalling"),
                              variant(Self::NoUpdate, "NoUpdate"), variant(Self::Disabled, "Disabled"),
                              variant(Self::Unsupported, "Unsupported"),
                              variant(Self::NotAppBundle, "NotAppBundle"),
                              variant(Self::ForeignSupervisor, "ForeignSupervisor"),
                              variant(Self::DaemonStillRunning, "DaemonStillRunning"),
                              variant(Self::DesktopUpdateNotPublished, "DesktopUpdateNotPublished"),
                              variant(Self::ManifestInvalid, "ManifestInvalid"),
                              variant(Self::DownloadFailed, "DownloadFailed"),
                              variant(Self::SignatureRejected, "SignatureRejected"),
                              variant(Self::HandoffFailed, "HandoffFailed"),
                              variant(Self::InstallFailed, "InstallFailed"),
                              variant(Self::PreApplyRestoreFailed, "PreApplyRestoreFailed"),
                              variant(Self::RelaunchFailed, "RelaunchFailed")))

ZEL_JSON_DEFINE(DesktopUpdateEligibility,
                record<Self>("DesktopUpdateEligibility", kModule)
                    .rename_all(Rename::CamelCase)
                    .fields(field("can_install", &Self::can_install),
                            field("desktop_is_app_bundle", &Self::desktop_is_app_bundle),
                            field("desktop_updater_supported", &Self::desktop_updater_supported),
                            field("endpoint_configured", &Self::endpoint_configured),
                            field("updater_enabled", &Self::updater_enabled),
                            field("passive_check_enabled", &Self::passive_check_enabled),
                            field("package_kind", &Self::package_kind), field("surface", &Self::surface),
                            field("ring", &Self::ring), field("code", &Self::code),
                            field("reason", &Self::reason)))

ZEL_JSON_DEFINE(
    DesktopUpdateCheckResult,
    tagged_enum<Self>("DesktopUpdateCheckResult", kModule)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            struct_variant<check::Available>("Available", field("version", &check::Available::version),
                                             field("notes", &check::Available::notes),
                                             field("pub_date", &check::Available::pub_date).rename("pubDate"),
                                             field("surface", &check::Available::surface),
                                             field("ring", &check::Available::ring)),
            struct_variant<check::NoUpdate>("NoUpdate", field("surface", &check::NoUpdate::surface),
                                            field("ring", &check::NoUpdate::ring)),
            unit_variant<check::Disabled>("Disabled"),
            struct_variant<check::Unsupported>("Unsupported", field("reason", &check::Unsupported::reason)),
            struct_variant<check::Error>("Error", field("code", &check::Error::code),
                                         field("message", &check::Error::message),
                                         field("surface", &check::Error::surface),
                                         field("ring", &check::Error::ring))))

ZEL_JSON_DEFINE(
    DesktopUpdateInstallResult,
    tagged_enum<Self>("DesktopUpdateInstallResult", kModule)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(unit_variant<install::NoUpdate>("NoUpdate"),
                  struct_variant<install::Installed>("Installed",
                                                     field("version", &install::Installed::version)),
                  unit_variant<install::Disabled>("Disabled"),
                  struct_variant<install::Unsupported>("Unsupported",
                                                       field("reason", &install::Unsupported::reason)),
                  struct_variant<install::Error>("Error", field("code", &install::Error::code),
                                                 field("message", &install::Error::message))))

ZEL_JSON_DEFINE(
    HandoffResult,
    tagged_enum<Self>("HandoffResult", kModule)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(unit_variant<handoff::Ready>("Ready"),
                  struct_variant<handoff::Warned>("Warned", field("reason", &handoff::Warned::reason)),
                  struct_variant<handoff::Supervised>("Supervised",
                                                      field("detail", &handoff::Supervised::detail)),
                  struct_variant<handoff::Blocked>("Blocked", field("code", &handoff::Blocked::code),
                                                   field("reason", &handoff::Blocked::reason))))

ZEL_JSON_DEFINE(
    DesktopUpdateProgress,
    tagged_enum<Self>("DesktopUpdateProgress", kModule)
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(unit_variant<progress::Checking>("Checking"),
                  unit_variant<progress::Preparing>("Preparing"),
                  struct_variant<progress::DownloadStarted>(
                      "DownloadStarted", field("content_length", &progress::DownloadStarted::content_length)
                                             .rename("contentLength")
                                             .describe_as(as_nullable_f64)),
                  struct_variant<progress::DownloadProgress>(
                      "DownloadProgress",
                      field("downloaded", &progress::DownloadProgress::downloaded).describe_as(as_f64),
                      field("content_length", &progress::DownloadProgress::content_length)
                          .rename("contentLength")
                          .describe_as(as_nullable_f64)),
                  unit_variant<progress::DownloadFinished>("DownloadFinished"),
                  unit_variant<progress::Verified>("Verified"),
                  unit_variant<progress::Snapshotting>("Snapshotting"),
                  unit_variant<progress::HandoffStopping>("HandoffStopping"),
                  unit_variant<progress::Installing>("Installing"),
                  unit_variant<progress::Relaunching>("Relaunching"),
                  unit_variant<progress::RollingBack>("RollingBack")))

namespace zel::desktop_update {

std::string_view code_name(DesktopUpdateErrorCode code) {
  static constexpr std::string_view kNames[] = {"AlreadyInstalling",  "NoUpdate",
                                                "Disabled",           "Unsupported",
                                                "NotAppBundle",       "ForeignSupervisor",
                                                "DaemonStillRunning", "DesktopUpdateNotPublished",
                                                "ManifestInvalid",    "DownloadFailed",
                                                "SignatureRejected",  "HandoffFailed",
                                                "InstallFailed",      "PreApplyRestoreFailed",
                                                "RelaunchFailed"};
  return kNames[static_cast<std::size_t>(code)];
}

} // namespace zel::desktop_update
