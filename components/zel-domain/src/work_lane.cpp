#include "zel/domain/work_lane.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::ObservedTaskSource;
using zel::domain::ZelAuthoritativeTaskSource;

namespace {
constexpr auto kSourceDoc = "No source is legacy or unknown provenance; clients must not guess one.";
} // namespace

ZEL_JSON_DEFINE(
    zel::domain::EffectiveTaskSource,
    tagged_enum<Self>("EffectiveTaskSource", "zel_domain::workitem")
        .doc("Who authoritatively writes a lane (doc 73 §3.3). Replaces the vague boolean\n"
             "`task_authoritative`: the variant carries operational evidence, and the\n"
             "source transition commits inside the same `TaskLaneAggregate` transaction as\n"
             "the rows it governs, so a watcher racing the first direct write re-reads the\n"
             "committed source and stands down.")
        .tag("kind")
        .rename_all(Rename::SnakeCase)
        .variants(struct_variant<ObservedTaskSource>(
                      "Observed", field("provider", &ObservedTaskSource::provider)
                                      .doc("Producer: \"claudecode\" | \"codex\" | \"cli\" | …"))
                      .doc("The lane mirrors a provider's task store (watcher/passive capture);\n"
                           "observed writes flow through `merge_trail`."),
                  struct_variant<ZelAuthoritativeTaskSource>(
                      "ZelAuthoritative", field("adapter", &ZelAuthoritativeTaskSource::adapter)
                                              .doc("The door the last authoritative write came through."))
                      .doc("Zel's own Task service owns the lane; direct writes bypass\n"
                           "`merge_trail`. `adapter` records which door wrote last — operational\n"
                           "evidence, never lane identity.")))

ZEL_JSON_DEFINE(
    zel::domain::RoomWorkLane,
    record<Self>("RoomWorkLane", "zel_domain::workitem")
        .doc("One local agent's durable Layer-1 projection into a room.\n"
             "\n"
             "The lane remains present after the agent leaves the room. Current host-session\n"
             "bindings describe execution, not ownership of persisted work history.")
        .fields(
            field("peer_id", &Self::peer_id),
            field("lane_id", &Self::lane_id)
                .doc("Opaque persisted lane key. Clients pass it back for task history reads."),
            field("active", &Self::active).doc("Whether a current host session binds this lane to the room."),
            field("items", &Self::items),
            field("source", &Self::source).doc(kSourceDoc).defaulted().skip_if_none()))

ZEL_JSON_DEFINE(zel::domain::WorkItemList,
                record<Self>("WorkItemList", "zel_domain::workitem")
                    .doc("A room-projected task list plus the manager-owned lane provenance that tells\n"
                         "clients whether legacy text correlation is permitted.")
                    .fields(field("items", &Self::items),
                            field("source", &Self::source).doc(kSourceDoc).defaulted().skip_if_none()))

ZEL_JSON_DEFINE(
    zel::domain::TaskChange,
    record<Self>("TaskChange", "zel_domain::workitem")
        .doc("One change-history entry for a work item — the wire/UI face of a `task_events`\n"
             "row (status transitions and field edits share the table; the `field`\n"
             "discriminator says which kind this is). History is **retention-bounded** —\n"
             "renderers must say so — unlike the row milestones, which survive pruning.")
        .fields(field("ts", &Self::ts)
                    .doc("Unix epoch millis of the change (the snapshot's `recorded_at`).")
                    .describe_as(as_f64),
                field("field", &Self::field)
                    .doc("`\"\"` = status transition; else `\"subject\" | \"detail\" | \"owner\" |\n"
                         "\"components\"`.")
                    .defaulted(),
                field("from", &Self::from)
                    .doc("Status transition: the from/to statuses (`from` empty = newly seen).\n"
                         "Field edit: the old/new **values**, truncated to 200 chars (the log is a\n"
                         "timeline, not a diff viewer).")
                    .defaulted(),
                field("to", &Self::to).defaulted(),
                field("by", &Self::by)
                    .doc("Who made the change — display name (shared-board edits only; `\"\"` for\n"
                         "Layer-1 snapshot rows, whose author is the lane's own agent).")
                    .defaulted(),
                field("by_handle", &Self::by_handle)
                    .doc("The author's Orvo handle when known (`\"\"` = none).")
                    .defaulted()))
