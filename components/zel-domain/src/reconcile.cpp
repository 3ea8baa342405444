#include "zel/domain/reconcile.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

// Read only, inside reconcile rows; it has no description of its own.
ZEL_JSON_DEFINE(zel::domain::ReconcilePresence,
                unit_enum<Self>("ReconcilePresence", "zel_domain::reconcile")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Present, "Present"), variant(Self::Absent, "Absent"),
                              variant(Self::Unknown, "Unknown")))
