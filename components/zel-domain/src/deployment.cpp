#include "zel/domain/deployment.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::domain::DeploymentSource,
                unit_enum<Self>("DeploymentSource", "zel_domain::deployment")
                    .doc("The source that selected the daemon's effective Orvo deployment.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::WindowsMachinePolicy, "WindowsMachinePolicy"),
                              variant(Self::MacOsManagedPreference, "MacOsManagedPreference"),
                              variant(Self::LinuxMachinePolicy, "LinuxMachinePolicy"),
                              variant(Self::UserConfigurationFile, "UserConfigurationFile"),
                              variant(Self::LocalOnPrem, "LocalOnPrem"),
                              variant(Self::DevelopmentEnvironment, "DevelopmentEnvironment"),
                              variant(Self::CompiledCloud, "CompiledCloud")))

ZEL_JSON_DEFINE(zel::domain::DeploymentCompatibility,
                unit_enum<Self>("DeploymentCompatibility", "zel_domain::deployment")
                    .doc("Whether the selected deployment has completed a compatibility check.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Compatible, "Compatible"),
                              variant(Self::Incompatible, "Incompatible"), variant(Self::Unknown, "Unknown")))

ZEL_JSON_DEFINE(
    zel::domain::DeploymentStatus,
    record<Self>("DeploymentStatus", "zel_domain::deployment")
        .doc("The redacted daemon view of deployment selection and account eligibility.")
        .fields(field("hostname", &Self::hostname)
                    .doc("Effective server host name only; the full origin never leaves the native side."),
                field("source", &Self::source), field("locked", &Self::locked),
                field("pinned", &Self::pinned)
                    .doc("True only when administrator policy or a local on-prem setting pins the server."),
                field("compatibility", &Self::compatibility),
                field("error", &Self::error).doc("Safe configuration diagnostic, free of raw policy values."),
                field("affected_profiles", &Self::affected_profiles)
                    .doc("Stored account profiles whose origin conflicts with the effective pin."),
                field("fingerprint", &Self::fingerprint)
                    .doc("Non-secret configuration fingerprint for detecting stale processes.")))
