#include "zel/domain/plan.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::PlanContent,
    record<Self>("PlanContent", "zel_domain::plan")
        .doc("The cached, already-read plan body (what crosses the IPC seam — the WebView\n"
             "never sees a path it would have to read itself).")
        .fields(field("body", &Self::body).doc("UTF-8 body, size-capped at read time."),
                field("content_type", &Self::content_type)
                    .doc("The rendering seam (doc 20 §2a): `\"markdown\"` today."),
                field("fetched_at", &Self::fetched_at)
                    .doc("When the body was last read (unix epoch millis).")
                    .describe_as(as_f64),
                field("bytes", &Self::bytes).doc("Body size in bytes (pre-decode).").describe_as(as_f64)))

ZEL_JSON_DEFINE(
    zel::domain::NodeStatus,
    unit_enum<Self>("NodeStatus", "zel_domain::plan")
        .doc("A node's live status on the architecture map.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Active, "Active").doc("The agent is working here now."),
                  variant(Self::Done, "Done").doc("Finished."),
                  variant(Self::Blocked, "Blocked").doc("Stuck — needs attention."),
                  variant(Self::Idle, "Idle").doc("Explicitly parked (distinct from \"never annotated\").")))

ZEL_JSON_DEFINE(zel::domain::NodeState,
                record<Self>("NodeState", "zel_domain::plan")
                    .doc("One annotated node's state.")
                    .fields(field("status", &Self::status).doc("The status."),
                            field("note", &Self::note)
                                .doc("Optional short label (\"writing SSRF guard\"); `\"\"` = none.")
                                .defaulted(),
                            field("at", &Self::at)
                                .doc("When this state was set (unix epoch millis).")
                                .describe_as(as_f64)))

ZEL_JSON_DEFINE(
    zel::domain::NodeOverlay,
    record<Self>("NodeOverlay", "zel_domain::plan")
        .doc("The sparse overlay: only annotated nodes appear. Keyed by the `arch` schema's\n"
             "layer/item ids. Mutated by `focus`/`status`/`unfocus`, **never** by a plan edit\n"
             "— the two are independent live streams onto the same panel.")
        .fields(field("states", &Self::states).doc("`node_id → state` for every annotated node.").defaulted(),
                field("focus", &Self::focus)
                    .doc("The single \"active now\" node id; `\"\"` = none.")
                    .defaulted()))
