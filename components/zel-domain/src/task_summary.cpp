#include "zel/domain/task_summary.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using S = zel::domain::TaskStatus;

ZEL_JSON_DEFINE(S, unit_enum<S>("TaskStatus", "zel_domain::task")
                       .rename_all(Rename::SnakeCase)
                       .variants(variant(S::Pending, "Pending"), variant(S::InProgress, "InProgress"),
                                 variant(S::Completed, "Completed"), variant(S::Deleted, "Deleted")))

ZEL_JSON_DEFINE(zel::domain::TaskSummary,
                record<Self>("TaskSummary", "zel_domain::task")
                    .fields(field("id", &Self::id), field("status", &Self::status),
                            field("subject", &Self::subject), field("active_form", &Self::active_form),
                            field("has_blockers", &Self::has_blockers), field("has_owner", &Self::has_owner),
                            field("component_refs", &Self::component_refs).defaulted()))
