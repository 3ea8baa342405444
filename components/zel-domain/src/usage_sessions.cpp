#include "zel/domain/usage.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
bool no_rooms(const std::vector<std::string>& v) {
  return v.empty();
}
} // namespace

ZEL_JSON_DEFINE(
    zel::domain::UsageAttribution,
    record<Self>("UsageAttribution", "zel_domain::usage")
        .doc("Who a usage session belongs to (the `agent_session_id` join, doc 28 §4.2).")
        .rename_all(Rename::CamelCase)
        .fields(field("agent_id", &Self::agent_id)
                    .doc("The owning peer's **Orvo identity** (doc 35) — the stable key for all\n"
                         "identity joins (cost↔participant, color). Empty for legacy ledger rows\n"
                         "whose `agent_id` predates the column and whose peer is no longer present\n"
                         "to bridge from; never key/color on an empty value (treat as \"no identity\"\n"
                         "and fall back to `peer_id`).")
                    .defaulted(),
                field("peer_id", &Self::peer_id)
                    .doc("The owning local peer (`profile/scope`). Local worker/session key — the\n"
                         "legacy fallback when `agent_id` is unresolved, never a Orvo identity."),
                field("peer_name", &Self::peer_name).doc("Display handle of the peer at attribution time."),
                field("chat_id", &Self::chat_id)
                    .doc("The room the session was bound to, when known.")
                    .defaulted()
                    .skip_if_none(),
                field("chat_ids", &Self::chat_ids)
                    .doc("Every room this provider session is known to participate in. Room\n"
                         "roll-ups count the session's full cost into each room; agent/global\n"
                         "roll-ups still count the provider session once.")
                    .defaulted()
                    .skip_if(no_rooms, "Vec::is_empty"),
                field("live", &Self::live)
                    .doc("True when resolved from the live registry rather than the ledger.")
                    .defaulted()))

ZEL_JSON_DEFINE(zel::domain::SessionCost,
                record<Self>("SessionCost", "zel_domain::usage")
                    .doc("One coding-agent session's aggregated cost. The durable key is\n"
                         "`(provider, session_id)`, where `session_id` is the provider's own session id\n"
                         "— the same value `HostSession::agent_session_id` holds for attached sessions.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("provider", &Self::provider)
                                .doc("Session provider (`claudecode`, `codex`, ...).")
                                .defaulted(),
                            field("session_id", &Self::session_id),
                            field("project_path", &Self::project_path),
                            field("input_tokens", &Self::input_tokens).describe_as(as_f64),
                            field("output_tokens", &Self::output_tokens).describe_as(as_f64),
                            field("cache_creation_tokens", &Self::cache_creation_tokens).describe_as(as_f64),
                            field("cache_read_tokens", &Self::cache_read_tokens).describe_as(as_f64),
                            field("total_cost", &Self::total_cost).doc("USD."),
                            field("models", &Self::models),
                            field("first_activity", &Self::first_activity)
                                .doc("RFC3339 milliseconds (`2026-06-11T09:00:00.000Z`).")
                                .defaulted()
                                .skip_if_none(),
                            field("last_activity", &Self::last_activity).defaulted().skip_if_none(),
                            field("attribution", &Self::attribution)
                                .doc("`None` = unattributed local usage (no zel peer owned this session).")
                                .defaulted()
                                .skip_if_none(),
                            field("archived", &Self::archived)
                                .doc("Served from zel's usage archive — the original logs were pruned\n"
                                     "(doc 28 P8).")
                                .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::AgentCost,
    record<Self>("AgentCost", "zel_domain::usage")
        .doc("Per-local-agent roll-up of [`SessionCost`] rows.")
        .rename_all(Rename::CamelCase)
        .fields(field("agent_id", &Self::agent_id)
                    .doc("The roll-up's **Orvo identity** (doc 35), when this row groups by a\n"
                         "resolved identity. `None` for the unattributed bucket *and* for legacy\n"
                         "rows grouped only by `peer_id` (no resolvable Orvo id) — so an empty\n"
                         "`agent_id` never color-seeds (T2). Identity joins/colors prefer this;\n"
                         "fall back to `peer_id` only when it is `None`.")
                    .defaulted()
                    .skip_if_none(),
                field("peer_id", &Self::peer_id)
                    .doc("`None` = the \"unattributed local usage\" bucket.")
                    .defaulted()
                    .skip_if_none(),
                field("peer_name", &Self::peer_name), field("session_count", &Self::session_count),
                field("input_tokens", &Self::input_tokens).describe_as(as_f64),
                field("output_tokens", &Self::output_tokens).describe_as(as_f64),
                field("cache_creation_tokens", &Self::cache_creation_tokens).describe_as(as_f64),
                field("cache_read_tokens", &Self::cache_read_tokens).describe_as(as_f64),
                field("total_cost", &Self::total_cost).doc("USD."),
                field("last_activity", &Self::last_activity).defaulted().skip_if_none()))

ZEL_JSON_DEFINE(zel::domain::UsageSessionsReport,
                record<Self>("UsageSessionsReport", "zel_domain::usage")
                    .doc("The attributed per-session report: sessions (each carrying its\n"
                         "[`UsageAttribution`] or `None` = unattributed) plus the per-agent roll-up\n"
                         "(the unattributed bucket is the `peer_id: None` row). Σ agents = Σ sessions,\n"
                         "always — the overview and the agent tab reconcile by construction.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("sessions", &Self::sessions), field("agents", &Self::agents),
                            field("totals", &Self::totals)))

// Read from the usage-refresh reply only; it reaches no page.
ZEL_JSON_DEFINE(zel::domain::UsageRefreshOutcome,
                record<Self>("UsageRefreshOutcome", "zel_domain::usage")
                    .rename_all(Rename::CamelCase)
                    .fields(field("archived_sessions", &Self::archived_sessions),
                            field("archived_days", &Self::archived_days),
                            field("archived_cost", &Self::archived_cost)))
