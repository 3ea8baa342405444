#include "zel/domain/reconcile.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

// Read only, inside reconcile rows; it has no description of its own.
ZEL_JSON_DEFINE(zel::domain::RemotePresence,
                unit_enum<Self>("RemotePresence", "zel_domain::reconcile")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Present, "Present"), variant(Self::Absent, "Absent"),
                              variant(Self::Unknown, "Unknown")))

ZEL_JSON_DEFINE(zel::domain::ReconcileRow,
                record<Self>("ReconcileRow", "zel_domain::reconcile")
                    .fields(field("profile", &Self::profile), field("scope", &Self::scope),
                            field("handle", &Self::handle), field("agent_id", &Self::agent_id),
                            field("agent_name", &Self::agent_name), field("presence", &Self::presence)))
