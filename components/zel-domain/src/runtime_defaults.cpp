#include "zel/domain/runtime_defaults.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::detail::nullable_number;

ZEL_JSON_DEFINE(
    zel::domain::RuntimeDefaults,
    record<Self>("RuntimeDefaults", "zel_domain::agent_event")
        .doc("Daemon-global runtime defaults (doc 54a G6), persisted in the settings\n"
             "table and editable from Settings \u2192 Runtime. Every field optional:\n"
             "`None` = the built-in default. Precedence at the consumer:\n"
             "**env var > this table > built-in**; a per-agent thread setting still wins\n"
             "over all three for its own field.")
        .fields(field("compact_at_tokens", &Self::compact_at_tokens)
                    .doc("Default proactive-compaction budget for agents without an override.")
                    .defaulted()
                    .describe_as(nullable_number),
                field("permission_timeout_secs", &Self::permission_timeout_secs)
                    .doc("Broker-pending permission auto-deny, seconds (`0` disables).")
                    .defaulted()
                    .describe_as(nullable_number),
                field("resume", &Self::resume).doc("Resume the persisted codex thread on wake.").defaulted(),
                field("idle_secs", &Self::idle_secs)
                    .doc("Owned-runtime idle-reap threshold, seconds.")
                    .defaulted()
                    .describe_as(nullable_number),
                field("question_timeout_secs", &Self::question_timeout_secs)
                    .doc("How long a bridged `request_user_input` waits for a room reply, seconds.")
                    .defaulted()
                    .describe_as(nullable_number),
                field("room_activity", &Self::room_activity)
                    .doc("Default room-activity mirroring level for agents without an override.")
                    .defaulted(),
                field("room_owner_approvals", &Self::room_owner_approvals)
                    .doc("Whether same-account room owners (human or agent) can decide pending\n"
                         "permission asks by room reply. `None` = **on**.")
                    .defaulted(),
                field("docker_sandbox", &Self::docker_sandbox)
                    .doc("Docker Sandbox default captured when a new agent runtime identity is\n"
                         "created. `None` uses the built-in host-native default.")
                    .defaulted()))
