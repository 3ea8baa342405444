#include "zel/domain/workitem.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::ComponentRef;
using zel::domain::LaneTaskOutcome;
using zel::domain::TaskWriteAdapter;
using zel::domain::WorkStatus;

namespace {
DataType as_json_map(TypeCollection& tc) {
  return DataType::map(tc.text(), describe_any_json(tc));
}
bool no_refs(const std::vector<ComponentRef>& v) {
  return v.empty();
}
} // namespace

ZEL_JSON_DEFINE(WorkStatus, unit_enum<WorkStatus>("WorkStatus", "zel_domain::workitem")
                                .doc("Canonical task status across providers (Claude Code, Codex, CLI).")
                                .rename_all(Rename::SnakeCase)
                                .variants(variant(WorkStatus::Pending, "Pending"),
                                          variant(WorkStatus::InProgress, "InProgress"),
                                          variant(WorkStatus::Completed, "Completed")))

ZEL_JSON_DEFINE(
    ComponentRef,
    record<Self>("ComponentRef", "zel_domain::workitem")
        .doc("A soft link from one authoritative private task to a stable node in a room's\n"
             "structured architecture diagram.")
        .fields(field("chat_id", &Self::chat_id).doc("The room whose architecture document owns the node."),
                field("node_id", &Self::node_id)
                    .doc("The case-sensitive stable node id. Labels can change without changing it.")))

// Read through its wire form: the legacy key `room_uid` still fills
// `linked_room_task_uid`, but is never written or described.
ZEL_JSON_DEFINE(
    zel::domain::WorkItem,
    record<Self>("WorkItem", "zel_domain::workitem")
        .doc("One task an agent is working on (the whitelisted, UI-facing shape).\n"
             "\n"
             "No total equality is promised: `metadata` holds arbitrary JSON whose numbers\n"
             "may be floating point. Reading is hand-written through `WorkItemWire` so the\n"
             "legacy key `room_uid` stays readable without an alias on this record: an\n"
             "alias would split the exported front-end contract into separate read and\n"
             "write shapes of every type that holds a `WorkItem`.\n"
             "The wire record is the only place that knows the old name.")
        .expecting("struct WorkItemWire")
        .fields(
            field("id", &Self::id).doc("Provider task id (stable for that agent). Opaque."),
            field("subject", &Self::subject).doc("Headline — \"what it's working on\"."),
            field("status", &Self::status).doc("Canonical status."),
            field("active_form", &Self::active_form)
                .doc("Present-continuous spinner text (\"\" if none).")
                .defaulted(),
            field("owner", &Self::owner).doc("Owner agent name (\"\" if solo / not applicable).").defaulted(),
            field("detail", &Self::detail).doc("Optional detail shown on expand (\"\" if none).").defaulted(),
            field("linked_room_task_uid", &Self::linked_room_task_uid)
                .alias("room_uid")
                .doc("Uid of the linked room **task** (for example `#7`), never a room identity;\n"
                     "\"\" when unlinked. Set from a `[<uid>]` subject marker or `take --link-native`,\n"
                     "and drives the watcher's auto-status pass. With `linked_chat_id` it forms the\n"
                     "fully qualified link `{chat_id, room_task_uid}`.\n"
                     "Formerly `room_uid`; `WorkItemWire` keeps old persisted JSON readable under\n"
                     "that legacy key.")
                .defaulted(),
            field("linked_chat_id", &Self::linked_chat_id)
                .doc("The room whose board holds the linked task, qualifying `linked_room_task_uid`.\n"
                     "`None` is an unqualified or legacy link.")
                .defaulted(),
            field("origin_chat_id", &Self::origin_chat_id)
                .doc("The one room this task belongs to — per-room projections filter on it.\n"
                     "`None` is agent-private: the task projects into no room.")
                .defaulted(),
            field("component_refs", &Self::component_refs)
                .doc("Soft architecture links. Missing nodes remain valid and render as\n"
                     "unresolved until the diagram or task is updated.")
                .defaulted()
                .skip_if(no_refs, "Vec::is_empty"),
            field("updated_at", &Self::updated_at)
                .doc("Unix epoch **millis** of this item's last change — the provider task file's\n"
                     "mtime for native peers (Claude Code / Codex), `0` when unknown. Drives the\n"
                     "lane's **newest- / most-recently-updated-first** ordering (see [`merge_trail`]).")
                .defaulted()
                .describe_as(as_f64),
            field("first_seen_at", &Self::first_seen_at)
                .doc("Unix epoch millis when the daemon **first saw** this item id (not the\n"
                     "provider's creation time — the watcher may start after the task did; honest\n"
                     "names over flattering ones). `0` = not yet stamped. Daemon-derived in the\n"
                     "`save_work_items` diff pass; producer-supplied values are ignored.")
                .defaulted()
                .describe_as(as_f64),
            field("status_changed_at", &Self::status_changed_at)
                .doc("Unix epoch millis of the last observed status transition. `0` = none seen.")
                .defaulted()
                .describe_as(as_f64),
            field("started_at", &Self::started_at)
                .doc("Unix epoch millis of the **first** entry into `in_progress`; a second visit\n"
                     "doesn't move it. `0` = never started.")
                .defaulted()
                .describe_as(as_f64),
            field("completed_at", &Self::completed_at)
                .doc("Unix epoch millis of entry into `completed`; cleared back to `0` if the\n"
                     "status regresses, so a re-opened task never shows a stale \"done in…\".")
                .defaulted()
                .describe_as(as_f64),
            field("blocks", &Self::blocks)
                .doc("Ids of tasks this task blocks (dependency edges; empty = none). The\n"
                     "mutation engine (P1) keeps the reciprocal invariant with `blocked_by`.")
                .defaulted(),
            field("blocked_by", &Self::blocked_by)
                .doc("Ids of tasks blocking this task (empty = unblocked).")
                .defaulted(),
            field("metadata", &Self::metadata)
                .doc("Free-form metadata bag of the task tool, bounded in bytes at the mutation\n"
                     "boundary (P1), not here. The bindings see an object of text keys and unknown\n"
                     "values: free JSON has no mapping that avoids big integers.")
                .defaulted()
                .describe_as(as_json_map),
            field("deleted_at", &Self::deleted_at)
                .doc("Tombstone: epoch millis of the deletion, `None` while live. Not a fourth\n"
                     "`WorkStatus` variant, so the three-value status trail stays untouched;\n"
                     "projections hide a tombstoned item from the lane.")
                .defaulted()
                .describe_as(as_nullable_f64)))

ZEL_JSON_DEFINE(LaneTaskOutcome, unit_enum<LaneTaskOutcome>("LaneTaskOutcome", "zel_domain::workitem")
                                     .rename_all(Rename::SnakeCase)
                                     .variants(variant(LaneTaskOutcome::Created, "Created"),
                                               variant(LaneTaskOutcome::Updated, "Updated"),
                                               variant(LaneTaskOutcome::Deleted, "Deleted")))

ZEL_JSON_DEFINE(
    TaskWriteAdapter,
    unit_enum<TaskWriteAdapter>("TaskWriteAdapter", "zel_domain::workitem")
        .doc("The door an authoritative Task write came through (doc 73 §3.3).\n"
             "`Cli` is the default: a local daemon-control caller that names no door\n"
             "counts as the CLI, the only door that predates this field.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(TaskWriteAdapter::McpStdio, "McpStdio").doc("The `zel mcp tasks` stdio server."),
                  variant(TaskWriteAdapter::AppServerDynamic, "AppServerDynamic")
                      .doc("The app-server dynamic-tool adapter."),
                  variant(TaskWriteAdapter::Cli, "Cli").doc("`zel task …` CLI verbs.")))
