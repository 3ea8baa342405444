#include "zel/domain/permission.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using O = zel::domain::RuntimePermissionOutcome;

ZEL_JSON_DEFINE(O, unit_enum<O>("RuntimePermissionOutcome", "zel_domain::permission")
                       .rename_all(Rename::SnakeCase)
                       .variants(variant(O::AllowOnce, "AllowOnce"), variant(O::AllowAlways, "AllowAlways"),
                                 variant(O::DenyOnce, "DenyOnce"), variant(O::DenyAlways, "DenyAlways"),
                                 variant(O::Cancelled, "Cancelled"), variant(O::Expired, "Expired")))

ZEL_JSON_DEFINE(zel::domain::RuntimePermissionDecision,
                record<Self>("RuntimePermissionDecision", "zel_domain::permission")
                    .fields(field("id", &Self::id), field("outcome", &Self::outcome),
                            field("decided_at", &Self::decided_at), field("reason", &Self::reason).defaulted()))
