#include "zel/domain/roomboard.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
bool no_ids(const std::vector<std::string>& v) {
  return v.empty();
}
bool is_false(const bool& v) {
  return !v;
}
} // namespace

ZEL_JSON_DEFINE(
    zel::domain::CreatorKind,
    unit_enum<Self>("CreatorKind", "zel_domain::roomboard")
        .doc("What kind of actor created a shared task.")
        .rename_all(Rename::Lowercase)
        .variants(variant(Self::Human, "Human")
                      .doc("A human account (the Overview kickoff composer / a future human op)."),
                  variant(Self::Agent, "Agent")
                      .doc("A local agent peer (`zel work assign` / `room_task_create`).")))

ZEL_JSON_DEFINE(
    zel::domain::TaskAssignment,
    record<Self>("TaskAssignment", "zel_domain::roomboard")
        .doc("One agent's stake in a shared room task.")
        .fields(
            field("agent", &Self::agent).doc("The agent's `owner/handle` (display)."),
            field("peer_id", &Self::peer_id)
                .doc("The agent's peer id — the **local** worker key, kept as the legacy/bridge key\n"
                     "for this assignment."),
            field("agent_id", &Self::agent_id)
                .doc("The agent's Orvo identity UUID (doc 35 T12) — the cross-room identity key for\n"
                     "this assignment; prefer it over `peer_id` for UI keys. `\"\"` (default) for legacy\n"
                     "rows whose identity isn't resolved — then `peer_id` is the fallback, never the\n"
                     "display name. Wire-identical to a plain string.")
                .defaulted(),
            field("status", &Self::status).doc("This agent's status on this task."),
            field("linked_native_id", &Self::linked_native_id)
                .doc("Linked Layer-1 native task id; `\"\"` until Phase 3 links it.")
                .defaulted(),
            field("updated_at", &Self::updated_at)
                .doc("When this assignment last changed (unix epoch millis).")
                .defaulted()
                .describe_as(as_f64),
            field("status_changed_at", &Self::status_changed_at)
                .doc("When this agent's **status** last moved (unix epoch millis) — unlike\n"
                     "`updated_at`, untouched by non-status edits. `0` = never.")
                .defaulted()
                .describe_as(as_f64)))

ZEL_JSON_DEFINE(zel::domain::TaskCreator,
                record<Self>("TaskCreator", "zel_domain::roomboard")
                    .doc("Provenance of a shared room task — who created it. Distinguishes \"a task the\n"
                         "human assigned\" from \"a task the agent made for itself\"; display-only beyond\n"
                         "that (no authz hangs off it).")
                    .fields(field("kind", &Self::kind).doc("Human or agent."),
                            field("id", &Self::id)
                                .doc("Human → the Orvo user id (account profile when unknown); agent → its\n"
                                     "peer key (`profile/scope`)."),
                            field("name", &Self::name)
                                .doc("Display name — the human's real name/email, or the agent's name."),
                            field("handle", &Self::handle)
                                .doc("Orvo handle when known (`owner/handle` for agents; the account handle\n"
                                     "for humans). `\"\"` = none.")
                                .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::RoomTask,
    record<Self>("RoomTask", "zel_domain::roomboard")
        .doc("A shared task on a room board. `uid` is backend-authoritative + opaque.")
        .fields(field("uid", &Self::uid)
                    .doc("Stable, opaque id (daemon-assigned locally; Orvo-assigned in Phase 4)."),
                field("subject", &Self::subject).doc("Headline."),
                field("detail", &Self::detail).doc("Optional detail (`\"\"` if none).").defaulted(),
                field("component_node_ids", &Self::component_node_ids)
                    .doc("Stable node ids in this room's structured architecture diagram.")
                    .defaulted()
                    .skip_if(no_ids, "Vec::is_empty"),
                field("component_refs_declared", &Self::component_refs_declared)
                    .doc("Whether this row was written with the typed component-ref contract.\n"
                         "`false` identifies a pre-C1 legacy row for the desktop's bounded text\n"
                         "fallback; a current task with an intentionally empty set is `true`.")
                    .defaulted()
                    .skip_if(is_false, "std::ops::Not::not"),
                field("overall", &Self::overall)
                    .doc("Rolled up from `assignments` (see the manager's `rollup`)."),
                field("assignments", &Self::assignments)
                    .doc("Per-agent stakes; multiple agents can take the same task."),
                field("created_by", &Self::created_by)
                    .doc("Who created the task. `None` on legacy rows written before provenance\n"
                         "landed; renderers show an unknown creator and never guess one.")
                    .defaulted(),
                field("created_at", &Self::created_at)
                    .doc("When the task was created (unix epoch millis).")
                    .defaulted()
                    .describe_as(as_f64),
                field("updated_at", &Self::updated_at)
                    .doc("When the task last changed (unix epoch millis).")
                    .defaulted()
                    .describe_as(as_f64),
                field("started_at", &Self::started_at)
                    .doc("When `overall` first left `pending` (unix epoch millis). `0` = not yet.")
                    .defaulted()
                    .describe_as(as_f64),
                field("completed_at", &Self::completed_at)
                    .doc("When `overall` became `completed`; cleared back to `0` if the rollup\n"
                         "regresses, so a re-opened task never shows a stale \"done in…\".")
                    .defaulted()
                    .describe_as(as_f64)))

ZEL_JSON_DEFINE(
    zel::domain::RoomBoard,
    record<Self>("RoomBoard", "zel_domain::roomboard")
        .doc("The full shared board for a chat room (the workspace).")
        .fields(field("chat_id", &Self::chat_id).doc("The room this board belongs to."),
                field("tasks", &Self::tasks).doc("The shared tasks."),
                field("next_seq", &Self::next_seq)
                    .doc("Monotonic uid high-water — the next `#N` to assign. **Only ever increments**\n"
                         "(never derived from the current task set), so a removed task's uid is never\n"
                         "reused: uid stability is required for the aggregate, native links (Phase 3),\n"
                         "and Orvo reconciliation by uid (Phase 4). Older boards default to 0.")
                    .defaulted()
                    .describe_as(as_f64)))
