#include "zel/domain/stats.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
// The counts are 64-bit on the wire; the bindings see 32-bit numbers.
DataType as_i32_matrix(TypeCollection& tc) {
  return tc.list_of(as_i32_list(tc));
}
} // namespace

ZEL_JSON_DEFINE(zel::domain::TimeRange,
                unit_enum<Self>("TimeRange", "zel_domain::stats")
                    .doc("The dashboard time window (mirrors the desktop `TimeRange`; `custom` is not a\n"
                         "backend window in v1 — the desktop falls back to 30d).")
                    .variants(variant(Self::Today, "Today").rename("today"),
                              variant(Self::Yesterday, "Yesterday").rename("yesterday"),
                              variant(Self::D7, "D7").rename("7d"), variant(Self::D30, "D30").rename("30d"),
                              variant(Self::M3, "M3").rename("3m"), variant(Self::M6, "M6").rename("6m"),
                              variant(Self::M12, "M12").rename("12m")))

ZEL_JSON_DEFINE(
    zel::domain::NamedCount,
    record<Self>("NamedCount", "zel_domain::stats")
        .doc("A `{ name, value }` pair (per-day / per-tool / per-agent bars + lists).")
        .fields(field("name", &Self::name), field("value", &Self::value).describe_as(as_i32),
                field("key", &Self::key)
                    .doc("Stable identity key when this row represents an **agent** (e.g. per-agent\n"
                         "tool-call latency) — the join/dedup key. `None` for non-identity rows\n"
                         "(per-day, per-tool). Display is `name`; identity is `key`. Additive.")
                    .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::TimeSeriesPoint,
    record<Self>("TimeSeriesPoint", "zel_domain::stats")
        .fields(field("label", &Self::label).doc("X-axis label (e.g. the day bucket `2026-06-04`)."),
                field("values", &Self::values)
                    .doc("One count per series, in `TimeSeries.series` order.")
                    .describe_as(as_i32_list)))

ZEL_JSON_DEFINE(
    zel::domain::TimeSeries,
    record<Self>("TimeSeries", "zel_domain::stats")
        .doc("A multi-series time series: `series` are the series keys (agent names / message\n"
             "types); each `points` entry is one x-bucket with `values` aligned to `series`.")
        .fields(field("series", &Self::series),
                field("series_keys", &Self::series_keys)
                    .doc("Stable identity keys parallel to `series`, present when the series are\n"
                         "**agents** (`messages_per_agent`) so the desktop colors/joins by id, not name.\n"
                         "Empty for non-identity series (`messages_per_type`). Additive.")
                    .defaulted(),
                field("points", &Self::points)))

ZEL_JSON_DEFINE(
    zel::domain::Heatmap,
    record<Self>("Heatmap", "zel_domain::stats")
        .doc("An agents × tools count matrix (`cells[row][col]`).")
        .fields(field("rows", &Self::rows),
                field("row_keys", &Self::row_keys)
                    .doc("Stable identity keys parallel to `rows` (the agent ids) for stable row keys.\n"
                         "Empty if unavailable. Additive. `rows` stay display names.")
                    .defaulted(),
                field("cols", &Self::cols), field("cells", &Self::cells).describe_as(as_i32_matrix)))

ZEL_JSON_DEFINE(
    zel::domain::AgentStatRow,
    record<Self>("AgentStatRow", "zel_domain::stats")
        .doc("One per-agent summary row.")
        .fields(field("agent", &Self::agent).doc("Display name (mutable; never a key)."),
                field("agent_id", &Self::agent_id)
                    .doc("Stable Orvo identity (the key). Additive — old daemons default to `\"\"`,\n"
                         "and the desktop falls back to matching by name until they upgrade.")
                    .defaulted(),
                field("messages", &Self::messages).describe_as(as_i32),
                field("tool_calls", &Self::tool_calls).describe_as(as_i32),
                field("errors", &Self::errors).describe_as(as_i32)))

// No field has a default: an older daemon that leaves one out is refused.
ZEL_JSON_DEFINE(
    zel::domain::DashboardSnapshot,
    record<Self>("DashboardSnapshot", "zel_domain::stats")
        .doc("The whole dashboard answer for `(profile, range)`. Fields the store can't supply\n"
             "yet are `None` (G1: response latency + slowest responses) → \"not tracked yet\".")
        .fields(field("range", &Self::range),
                field("executions", &Self::executions)
                    .doc("Total agent messages in the window (the \"Executions\" KPI).")
                    .describe_as(as_i32),
                field("agent_count", &Self::agent_count)
                    .doc("Distinct agents seen in the window.")
                    .describe_as(as_i32),
                field("active_chats", &Self::active_chats)
                    .doc("Rooms with any activity in the window.")
                    .describe_as(as_i32),
                field("activity_spark", &Self::activity_spark)
                    .doc("Per-day message totals (the Activity sparkline).")
                    .describe_as(as_i32_list),
                field("messages_per_day", &Self::messages_per_day),
                field("messages_per_agent", &Self::messages_per_agent),
                field("messages_per_type", &Self::messages_per_type),
                field("tool_volume", &Self::tool_volume),
                field("tool_call_latency", &Self::tool_call_latency)
                    .doc("Per-agent average tool-call latency in ms (G2 — id-paired call↔result)."),
                field("who_calls_what", &Self::who_calls_what), field("per_agent", &Self::per_agent),
                field("human_sent", &Self::human_sent)
                    .doc("The account human's own messages in the window (\"You: sent X\").\n"
                         "i64 on the wire, a plain number in the bindings: a monotonic volume that can\n"
                         "pass the 32-bit range over a long window (doc 23).")
                    .describe_as(as_f64),
                field("human_recv", &Self::human_recv)
                    .doc("Messages the human received (any non-human author in the human's rooms) in the\n"
                         "window (\"received Y\"). Excluded from Activity to avoid double-counting local\n"
                         "agents (doc 23 D3).\n"
                         "i64 on the wire, a plain number in the bindings: a monotonic volume that can\n"
                         "pass the 32-bit range over a long window (doc 23).")
                    .describe_as(as_f64),
                field("response_latency", &Self::response_latency)
                    .doc("G1 — deferred until execution-timing instrumentation; `None` in v1."),
                field("slowest_responses", &Self::slowest_responses).doc("G1 — deferred; `None` in v1.")))
