#include "zel/domain/agent_event.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::detail::nullable_number;
using zel::domain::detail::number;

ZEL_JSON_DEFINE(zel::domain::RateLimitWindow,
                record<Self>("RateLimitWindow", "zel_domain::agent_event")
                    .doc("One provider rate-limit window (e.g. the 5-hour primary window of a ChatGPT\n"
                         "plan). Every field optional \u2014 parsed defensively from an opaque payload.")
                    .fields(field("used_percent", &Self::used_percent)
                                .doc("Percent of the window already used (0\u2013100).")
                                .defaulted(),
                            field("window_minutes", &Self::window_minutes)
                                .doc("Window length in minutes (e.g. 300 for the 5-hour window).")
                                .defaulted()
                                .describe_as(nullable_number),
                            field("resets_at_epoch_s", &Self::resets_at_epoch_s)
                                .doc("Unix seconds when the window resets.")
                                .defaulted()
                                .describe_as(nullable_number)))

ZEL_JSON_DEFINE(
    zel::domain::RateLimitSnapshot,
    record<Self>("RateLimitSnapshot", "zel_domain::agent_event")
        .doc("Account-scoped plan and rate-limit state. The window data belongs to a\n"
             "provider account, not to an agent: agents on the same account share it and\n"
             "the UI presents it once.")
        .fields(field("provider", &Self::provider)
                    .doc("Which provider account these windows belong to (`codex` | `claudecode`);\n"
                         "empty on records from older daemons.")
                    .defaulted(),
                field("plan_type", &Self::plan_type)
                    .doc("The provider's plan tag (e.g. `plus`, `pro`), when known.")
                    .defaulted(),
                field("primary", &Self::primary).doc("The short window (ChatGPT: ~5 hours).").defaulted(),
                field("secondary", &Self::secondary).doc("The long window (ChatGPT: weekly).").defaulted()))

ZEL_JSON_DEFINE(zel::domain::RuntimeGaugeSnapshot,
                record<Self>("RuntimeGaugeSnapshot", "zel_domain::agent_event")
                    .doc("One session's latest gauge state, as served by the rehydration fetch (the\n"
                         "same shape as the `runtime_gauges` event payload).")
                    .fields(field("session", &Self::session).doc("The owning host session."),
                            field("room", &Self::room).doc("The session's bound room."),
                            field("rate_limits", &Self::rate_limits)
                                .doc("Account-scoped plan/rate-limit snapshot, when known.")
                                .defaulted(),
                            field("context_tokens", &Self::context_tokens)
                                .doc("Latest observed input-token count for the thread, when known.")
                                .defaulted()
                                .describe_as(nullable_number),
                            field("compact_budget", &Self::compact_budget)
                                .doc("The proactive-compaction budget in effect (`0` = disabled).")
                                .defaulted()
                                .describe_as(number)))

ZEL_JSON_DEFINE(
    zel::domain::AgentQuestion,
    record<Self>("AgentQuestion", "zel_domain::agent_event")
        .doc("One structured question from a runtime's `request_user_input` ask, shaped\n"
             "for the Work board's Human-in-the-loop answer cards.")
        .fields(
            field("id", &Self::id).doc("Stable question id (the answer + resolution target)."),
            field("prompt", &Self::prompt).doc("The agent's prompt."),
            field("options", &Self::options).doc("Selectable answers; empty = free-text reply.").defaulted(),
            field("multi_select", &Self::multi_select)
                .doc("Whether several options may be chosen.")
                .defaulted()))

ZEL_JSON_DEFINE(zel::domain::AgentQuestionAnswer,
                record<Self>("AgentQuestionAnswer", "zel_domain::agent_event")
                    .fields(field("sender", &Self::sender), field("content", &Self::content)))

ZEL_JSON_DEFINE(
    zel::domain::RoomActivityLevel,
    unit_enum<Self>("RoomActivityLevel", "zel_domain::agent_event")
        .doc("How much of an agent's live activity is mirrored into its Orvo room as\n"
             "timeline events (visible to every participant). Assistant replies, permission\n"
             "asks and task lines always post; the level gates only telemetry-shaped items.\n"
             "Built-in default: `full` for daemon-owned runtimes, `off` for hook-attached\n"
             "sessions (their activity stays local unless the operator opts in).")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Off, "Off").doc("Mirror nothing."),
                  variant(Self::Tools, "Tools").doc("Mirror tool calls + tool results."),
                  variant(Self::Full, "Full").doc("Mirror tool calls + results + reasoning summaries.")))
