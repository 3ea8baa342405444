#include "zel/domain/experiment.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::ExperimentState;
using zel::domain::ExperimentVisibility;

ZEL_JSON_DEFINE(
    zel::domain::ExperimentVisibility,
    unit_enum<Self>("ExperimentVisibility", "zel_domain::experiment")
        .doc("Who can discover and control an experiment through Zel clients.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Everyone, "Everyone")
                      .doc("Every signed-in or local Zel operator can see the experiment."),
                  variant(Self::Staff, "Staff").doc("Orvo staff and debug builds can see the experiment.")))

ZEL_JSON_DEFINE(zel::domain::ExperimentState,
                unit_enum<Self>("ExperimentState", "zel_domain::experiment")
                    .doc("The daemon's current lifecycle state for an experiment.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Disabled, "Disabled"), variant(Self::Enabled, "Enabled")))

ZEL_JSON_DEFINE(zel::domain::ExperimentInfo,
                record<Self>("ExperimentInfo", "zel_domain::experiment")
                    .doc("One eligible experiment as projected to the CLI and desktop.")
                    .fields(field("key", &Self::key), field("title", &Self::title),
                            field("description", &Self::description), field("visibility", &Self::visibility),
                            field("state", &Self::state)))

ZEL_JSON_DEFINE(zel::domain::ExperimentsSnapshot,
                record<Self>("ExperimentsSnapshot", "zel_domain::experiment")
                    .doc("Ordered experiment registry snapshot from the daemon.")
                    .fields(field("revision", &Self::revision), field("experiments", &Self::experiments)))
