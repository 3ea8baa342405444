#include "zel/domain/permission.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::detail::number;
using O = zel::domain::RuntimePermissionOutcome;
using S = zel::domain::RuntimePermissionStatus;

ZEL_JSON_DEFINE(O, unit_enum<O>("RuntimePermissionOutcome", "zel_domain::permission")
                       .doc("A terminal permission outcome.")
                       .rename_all(Rename::SnakeCase)
                       .variants(variant(O::AllowOnce, "AllowOnce"), variant(O::AllowAlways, "AllowAlways"),
                                 variant(O::DenyOnce, "DenyOnce"), variant(O::DenyAlways, "DenyAlways"),
                                 variant(O::Cancelled, "Cancelled"), variant(O::Expired, "Expired")))

ZEL_JSON_DEFINE(S, unit_enum<S>("RuntimePermissionStatus", "zel_domain::permission")
                       .doc("Whether a permission request is still awaiting a decision.")
                       .rename_all(Rename::SnakeCase)
                       .variants(variant(S::Pending, "Pending"), variant(S::Resolved, "Resolved")))

ZEL_JSON_DEFINE(
    zel::domain::RuntimePermissionRequest,
    record<Self>("RuntimePermissionRequest", "zel_domain::permission")
        .doc("A runtime request that needs an operator decision before the adapter can continue.")
        .fields(
            field("id", &Self::id)
                .doc("Provider/native request id, stable enough for the adapter to correlate."),
            field("session_id", &Self::session_id).doc("Local host session that raised the request."),
            field("chat_id", &Self::chat_id).doc("Room owned by `session_id`."),
            field("agent_session_id", &Self::agent_session_id)
                .doc("Provider session/thread id when available.")
                .defaulted(),
            field("turn_id", &Self::turn_id)
                .doc("Stable id for the runtime turn that raised the request.")
                .defaulted(),
            field("source_message_id", &Self::source_message_id)
                .doc("Queued Orvo message that triggered the turn, when applicable.")
                .defaulted(),
            field("provider", &Self::provider)
                .doc("Provider name (`codex`, `claudecode`, `openclaw`, ...).")
                .defaulted(),
            field("action", &Self::action).doc("Permission category (`exec_command`, `apply_patch`, ...)."),
            field("description", &Self::description)
                .doc("Human-readable provider summary for the approval surface.")
                .defaulted(),
            field("metadata_json", &Self::metadata_json)
                .doc("Provider-native metadata encoded as JSON text. Kept string-typed so the\n"
                     "public domain contract stays friendly to the bindings generator and does not expose "
                     "arbitrary\n"
                     "untyped values to every layer.")
                .defaulted(),
            field("created_at", &Self::created_at)
                .doc("Epoch-ms when the request entered the shared lifecycle.")
                .describe_as(number),
            field("expires_at", &Self::expires_at)
                .doc("Epoch-ms expiry, when the adapter/provider supplied one.")
                .defaulted()
                .describe_as(number)))

ZEL_JSON_DEFINE(
    zel::domain::RuntimePermissionDecision,
    record<Self>("RuntimePermissionDecision", "zel_domain::permission")
        .doc("The operator/manager decision for a runtime permission request.")
        .fields(field("id", &Self::id).doc("Request id this resolves."),
                field("outcome", &Self::outcome).doc("Terminal outcome."),
                field("decided_at", &Self::decided_at)
                    .doc("Epoch-ms when the decision was made.")
                    .describe_as(number),
                field("reason", &Self::reason).doc("Optional reason for audit/UI display.").defaulted()))

ZEL_JSON_DEFINE(zel::domain::RuntimePermissionRecord,
                record<Self>("RuntimePermissionRecord", "zel_domain::permission")
                    .doc("Manager-owned lifecycle record for a runtime permission request.")
                    .fields(field("request", &Self::request), field("status", &Self::status),
                            field("decision", &Self::decision).defaulted(),
                            field("resolved_at", &Self::resolved_at).defaulted().describe_as(number)))
