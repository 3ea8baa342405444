#include "zel/contract/runtime_template.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::contract::RuntimeTemplateApplyMode;

ZEL_JSON_DEFINE(
    RuntimeTemplateApplyMode,
    unit_enum<RuntimeTemplateApplyMode>("RuntimeTemplateApplyMode", "zel_contract")
        .rename_all(Rename::SnakeCase)
        .variants(variant(RuntimeTemplateApplyMode::NewSessionsOnly, "NewSessionsOnly")
                      .doc("Safe default: existing room sessions keep their captured runtime config."),
                  variant(RuntimeTemplateApplyMode::ApplyAndRestart, "ApplyAndRestart")
                      .doc("Persist the new config to derived sessions and restart live ones.")))

ZEL_JSON_DEFINE(
    zel::contract::RuntimeTemplateOpts,
    record<Self>("RuntimeTemplateOpts", "zel_contract")
        .doc("Parked owned-runtime template settings for a local peer. The target peer owns\n"
             "the Orvo identity/API key; this DTO only describes how the daemon should launch\n"
             "the local coding-agent runtime once a room binding materializes.")
        .fields(
            field("host_session", &Self::host_session)
                .doc("Stable host-session template id. Empty defaults to `\"default\"`."),
            field("provider", &Self::provider).doc("Provider tag (`codex`, `claude-code`, `openclaw`, ...)."),
            field("transport", &Self::transport)
                .doc("Runtime transport (`codex-app-server`, `acp`, `copilot-sdk`)."),
            field("spawn_command", &Self::spawn_command)
                .doc("Executable to spawn. Empty lets the adapter choose its default where one\n"
                     "exists (`codex` for Codex app-server, `codex-acp` for ACP)."),
            field("spawn_args", &Self::spawn_args)
                .doc("Arguments passed to the executable. Empty lets the adapter choose defaults.")
                .defaulted(),
            field("spawn_cwd", &Self::spawn_cwd)
                .doc("Working directory. Empty may resolve to the owning peer's cwd when it is\n"
                     "known; otherwise owned-runtime creation/probing rejects it rather than\n"
                     "inheriting the packaged daemon's process cwd.")
                .defaulted(),
            field("env_allowlist", &Self::env_allowlist)
                .doc("Environment variable names allowed through to the runtime process.")
                .defaulted(),
            field("auth_mode", &Self::auth_mode)
                .doc("Authentication mode (`inherit`, `subscription`, `api_key`).")
                .defaulted(),
            field("runtime_version", &Self::runtime_version)
                .doc("Runtime version observed/configured at bind time.")
                .defaulted(),
            field("sandbox", &Self::sandbox)
                .doc("Optional agent-level Docker Sandbox override copied to each materialized\n"
                     "owned session. `None` captures the daemon-global default when this agent\n"
                     "identity is created; `Some` selects host-native or sandboxed execution\n"
                     "for this agent. A concrete session may override the captured policy later.")
                .defaulted(),
            field("codex", &Self::codex)
                .doc("Codex-only app-server channel options. Stdio is the default; WebSocket\n"
                     "remains an explicit host-native compatibility choice.")
                .defaulted(),
            field("apply_mode", &Self::apply_mode)
                .doc("Whether this save only changes future sessions or also updates and\n"
                     "restarts every concrete session derived from this template.")
                .defaulted()))
