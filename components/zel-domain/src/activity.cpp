#include "zel/domain/activity.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::domain::activity;
using zel::domain::detail::number;

namespace {
constexpr std::string_view kInput = "Raw tool input (JSON string), capped at the edge.";
constexpr std::string_view kToolName = "The tool's name, verbatim.";
} // namespace

ZEL_JSON_DEFINE(
    zel::domain::ActivityKind,
    tagged_enum<Self>("ActivityKind", "zel_domain::activity")
        .doc("What a session did. Variant names are provider-neutral; the mapping from any\n"
             "concrete provider's callback vocabulary lives in that provider's adapter.")
        .tag("kind")
        .rename_all(Rename::SnakeCase)
        .variants(
            struct_variant<TurnStarted>("TurnStarted",
                                        field("prompt_preview", &TurnStarted::prompt_preview)
                                            .doc("Capped preview of the prompt, when available.")
                                            .defaulted())
                .doc("A reasoning turn began (a prompt was submitted \u2014 typed or injected)."),
            unit_variant<TurnEnded>("TurnEnded").doc("The turn finished (the agent stopped responding)."),
            struct_variant<Thought>("Thought",
                                    field("text", &Thought::text).doc("Capped provider reasoning text."))
                .doc("Provider reasoning/thought text, capped at the edge."),
            struct_variant<ToolCallStarted>(
                "ToolCallStarted",
                field("tool_call_id", &ToolCallStarted::tool_call_id)
                    .doc("Provider's tool-call id \u2014 pairs this with [`ActivityKind::ToolCallEnded`]\n"
                         "exactly. Empty when the provider has none (pairing is then best-effort).")
                    .defaulted(),
                field("tool_name", &ToolCallStarted::tool_name).doc(kToolName),
                field("tool_input", &ToolCallStarted::tool_input).doc(kInput).defaulted())
                .doc("A tool call is starting."),
            struct_variant<ToolCallEnded>(
                "ToolCallEnded",
                field("tool_call_id", &ToolCallEnded::tool_call_id)
                    .doc("Provider's tool-call id (see [`ActivityKind::ToolCallStarted`]).")
                    .defaulted(),
                field("tool_name", &ToolCallEnded::tool_name).doc(kToolName),
                field("tool_input", &ToolCallEnded::tool_input).doc(kInput).defaulted(),
                field("ok", &ToolCallEnded::ok)
                    .doc("Whether the call succeeded \u2014 only when the provider actually says\n"
                         "(`None` = unknown; absence-of-end is the failure signal, not this).")
                    .defaulted(),
                field("output_preview", &ToolCallEnded::output_preview)
                    .doc("Capped preview of the tool's response, when available.")
                    .defaulted())
                .doc("A tool call finished. \u26a0 Some providers (Claude Code, verified P0) emit\n"
                     "**no** end event for a *failed* tool \u2014 a dangling start is the failure\n"
                     "signal; derivations must tolerate unpaired starts."),
            struct_variant<Notification>(
                "Notification",
                field("message", &Notification::message).doc("The provider's message, verbatim (capped)."))
                .doc("The session needs attention (permission prompt, idle reminder, \u2026)."),
            struct_variant<SessionStarted>(
                "SessionStarted",
                field("source", &SessionStarted::source)
                    .doc("Provider-specific source tag (e.g. `startup` | `resume` | `clear`).")
                    .defaulted())
                .doc("The session started (or resumed/cleared into a fresh context)."),
            struct_variant<SessionEnded>("SessionEnded", field("reason", &SessionEnded::reason)
                                                             .doc("Provider-specific reason tag, verbatim.")
                                                             .defaulted())
                .doc("The session ended."),
            struct_variant<Compaction>("Compaction",
                                       field("trigger", &Compaction::trigger)
                                           .doc("Provider-specific trigger tag (e.g. `manual` | `auto`).")
                                           .defaulted())
                .doc("The session is compacting its context.")))

ZEL_JSON_DEFINE(
    zel::domain::ActivityReport,
    record<Self>("ActivityReport", "zel_domain::activity")
        .doc("One telemetry event from a local coding-agent session.")
        .fields(field("provider", &Self::provider)
                    .doc("Opaque provider tag (e.g. `claudecode`); the core never branches on it."),
                field("agent_session_id", &Self::agent_session_id)
                    .doc("The provider's session id \u2014 the primary attribution join key\n"
                         "(= `HostSession::agent_session_id`). Empty when the provider has none.")
                    .defaulted(),
                field("agent_session_path", &Self::agent_session_path)
                    .doc("The provider session's transcript path, when known (presence seed).")
                    .defaulted(),
                field("host_pid", &Self::host_pid)
                    .doc("The coding-agent process PID, when known \u2014 the fallback join key.")
                    .defaulted(),
                field("at_epoch_ms", &Self::at_epoch_ms)
                    .doc("Sender-stamped wall clock, epoch milliseconds.")
                    .describe_as(number),
                field("cwd", &Self::cwd).doc("Working directory of the session, when known.").defaulted(),
                field("kind", &Self::kind).doc("What happened."),
                field("meta", &Self::meta)
                    .doc("Provider extras the typed fields don't carry, flattened to strings and\n"
                         "size-capped at the edge (doc 31 D6).")
                    .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::ActivityLogEntry,
    record<Self>("ActivityLogEntry", "zel_domain::activity")
        .doc("One persisted activity event, as attributed by the daemon (doc 31 P7).")
        .fields(field("peer_id", &Self::peer_id).doc("The owning peer (`profile/scope`)."),
                field("session", &Self::session)
                    .doc("The owning host session; empty when attribution was peer-level only.")
                    .defaulted(),
                field("room", &Self::room)
                    .doc("The session's bound room at the time; empty when parked/not narrowable.")
                    .defaulted(),
                field("report", &Self::report).doc("The report, verbatim.")))

ZEL_JSON_DEFINE(
    zel::domain::ActivityQuery,
    record<Self>("ActivityQuery", "zel_domain::activity")
        .doc("Filter for reading the activity log (doc 31 P7). Newest first.")
        .fields(field("peer", &Self::peer).doc("Only this peer (`profile/scope`), when set.").defaulted(),
                field("session_uuid", &Self::session_uuid)
                    .doc("Only this provider session UUID, when set.")
                    .defaulted(),
                field("limit", &Self::limit)
                    .doc("Max rows (server caps at 1000; 0 = the default 100).")
                    .defaulted()))
