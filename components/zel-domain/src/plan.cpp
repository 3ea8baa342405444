#include "zel/domain/plan.hpp"

#include "zel/domain/text_enum.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::LiveSourceState,
    zel::domain::text_only(unit_enum<Self>("LiveSourceState", "zel_domain::plan")
        .doc("Whether an attached source is currently observed for live changes.")
        .rename_all(Rename::SnakeCase)
        .other_as(Self::Unknown)
        .variants(variant(Self::Snapshot, "Snapshot").doc("Content has no live local file source."),
                  variant(Self::Live, "Live").doc("The daemon is watching the source."),
                  variant(Self::Degraded, "Degraded")
                      .doc("The source remains readable/refreshable, but live delivery is unavailable."),
                  variant(Self::Unknown, "Unknown").doc("An observation state written by a newer Zel version."))))
