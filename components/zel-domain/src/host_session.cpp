#include "zel/domain/host_session.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::detail::nullable_number;

ZEL_JSON_DEFINE(
    zel::domain::HostRuntime,
    unit_enum<Self>("HostRuntime", "zel_domain::host_session")
        .doc("How zeld owns or attaches to the coding-agent runtime behind a session.")
        .variants(variant(Self::AttachInbox, "AttachInbox")
                      .rename("attach-inbox")
                      .doc("Existing behavior: the user owns the process and zel delivers through the\n"
                           "cooperating inbox/pull surface."),
                  variant(Self::Owned, "Owned")
                      .rename("owned")
                      .doc("New behavior: zeld owns the process and receives a reverse event stream.")))

ZEL_JSON_DEFINE(
    zel::domain::HostTransport,
    unit_enum<Self>("HostTransport", "zel_domain::host_session")
        .doc("The transport used by an owned runtime, or the legacy attach transport.")
        .variants(variant(Self::AttachInbox, "AttachInbox")
                      .rename("attach-inbox")
                      .doc("Existing file-inbox / pull attach path."),
                  variant(Self::Acp, "Acp").rename("acp").doc("Agent Client Protocol."),
                  variant(Self::CodexAppServer, "CodexAppServer")
                      .rename("codex-app-server")
                      .doc("Codex native app-server JSON-RPC transport."),
                  variant(Self::CopilotSdk, "CopilotSdk")
                      .rename("copilot-sdk")
                      .doc("GitHub Copilot SDK hosted by zeld."),
                  variant(Self::Pty, "Pty")
                      .rename("pty")
                      .doc("Legacy pseudo-terminal marker. New owned PTY sessions are unsupported.")))

ZEL_JSON_DEFINE(
    zel::domain::HostAuthMode,
    unit_enum<Self>("HostAuthMode", "zel_domain::host_session")
        .doc("Authentication mode the owned runtime expects.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Inherit, "Inherit").doc("Use the tool's existing local login/session state."),
                  variant(Self::Subscription, "Subscription")
                      .doc("Subscription-backed local login, e.g. `codex login` or interactive Claude."),
                  variant(Self::ApiKey, "ApiKey").doc("API-key backed runtime.")))

ZEL_JSON_DEFINE(zel::domain::CodexControlChannel,
                unit_enum<Self>("CodexControlChannel", "zel_domain::host_session")
                    .doc("Process channel used beneath the Codex app-server protocol.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Stdio, "Stdio")
                                  .doc("Newline-delimited JSON over the app-server process' stdin/stdout."),
                              variant(Self::WebSocket, "WebSocket")
                                  .rename("websocket")
                                  .doc("Host-native localhost WebSocket compatibility channel.")))

ZEL_JSON_DEFINE(
    zel::domain::HostSandboxSpawn,
    record<Self>("HostSandboxSpawn", "zel_domain::host_session")
        .doc("Docker Sandboxes (`sbx`) isolation settings for an owned runtime.\n"
             "\n"
             "When `enabled`, zeld does not spawn the runtime executable on the host.\n"
             "Instead it ensures a per-session sbx microVM exists (`sbx create`) and\n"
             "drives the runtime **inside** it over stdio (`sbx exec -i <name> -- \u2026`),\n"
             "so the runtime's tools, file writes, and network egress are confined to\n"
             "the VM while zeld keeps the same JSON-RPC transport it uses today.\n"
             "\n"
             "Credentials follow the sbx service-secret model: secrets registered with\n"
             "`sbx secret set <name> <service>` are substituted by the egress proxy and\n"
             "never enter the VM (the in-VM env only carries a placeholder). Secrets\n"
             "must be registered BEFORE the sandbox is created \u2014 sbx bakes the\n"
             "credential mode at create time.")
        .fields(field("enabled", &Self::enabled)
                    .doc("Run the runtime inside an sbx microVM instead of on the host.")
                    .defaulted(),
                field("name", &Self::name)
                    .doc("Sandbox name. Empty derives `zel-<session-id>` (sanitized to the sbx\n"
                         "name charset: letters, numbers, hyphens, periods, plus and minus).")
                    .defaulted(),
                field("agent", &Self::agent)
                    .doc("sbx agent template to provision (`copilot`, `codex`, `shell`, ...).\n"
                         "Empty lets the host adapter pick its default (`copilot` for the\n"
                         "copilot-sdk transport).")
                    .defaulted(),
                field("kits", &Self::kits)
                    .doc("Extra `--kit` references passed to `sbx create`. Local directories/ZIPs\n"
                         "are accepted; remote Git references must include `#ref=`, and OCI\n"
                         "references must be digest-pinned. Zel records the requested set for\n"
                         "ownership, but explicitly permits later operator-managed `sbx kit add`\n"
                         "changes rather than treating them as ownership drift.")
                    .defaulted(),
                field("no_clone", &Self::no_clone)
                    .doc("Opt OUT of `--clone`. By default a sandboxed runtime works on a private\n"
                         "in-container clone of the workspace repo (host source mounted read-only,\n"
                         "commits recoverable via the `sandbox-<name>` git remote) so an\n"
                         "auto-approving agent can never rewrite the live checkout in place.")
                    .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::HostSpawnDescriptor,
    record<Self>("HostSpawnDescriptor", "zel_domain::host_session")
        .doc("Spawn metadata for owned runtimes. Empty means \"not configured\".")
        .fields(field("command", &Self::command)
                    .doc("Executable to spawn (`codex`, `codex-acp`, `claude`, ...).")
                    .defaulted(),
                field("args", &Self::args).doc("Arguments passed to `command`.").defaulted(),
                field("cwd", &Self::cwd)
                    .doc("Working directory override. Empty means use the peer cwd/session default.")
                    .defaulted(),
                field("env_allowlist", &Self::env_allowlist)
                    .doc("Environment keys allowed through to the child process. In sandbox mode,\n"
                         "secret-like names are rejected unless their value is a recognized\n"
                         "Docker proxy sentinel; real credentials must use `sbx secret`.")
                    .defaulted(),
                field("auth_mode", &Self::auth_mode).doc("Runtime authentication mode.").defaulted(),
                field("runtime_version", &Self::runtime_version)
                    .doc("Runtime version observed/configured at bind time.")
                    .defaulted(),
                field("sandbox", &Self::sandbox)
                    .doc("Sandbox isolation for the owned runtime (Docker Sandboxes microVM).\n"
                         "Default = disabled: the runtime spawns directly on the host, exactly\n"
                         "as before this field existed.")
                    .defaulted()))

ZEL_JSON_DEFINE(zel::domain::HostCodexOptions,
                record<Self>("HostCodexOptions", "zel_domain::host_session")
                    .doc("Codex-specific owned-runtime options. Kept nested so other transports do\n"
                         "not acquire meaningless channel states.")
                    .fields(field("control_channel", &Self::control_channel)
                                .doc("App-server process channel. Stdio is the supported product default.")
                                .defaulted(),
                            field("disposition_tools_version", &Self::disposition_tools_version)
                                .doc("Zero marks a legacy thread that predates Zel's dynamic disposition\n"
                                     "tools. The manager stamps the current generation only after Codex\n"
                                     "reports a newly started capable thread.")
                                .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::HostThreadSettings,
    record<Self>("HostThreadSettings", "zel_domain::host_session")
        .doc("Per-thread runtime settings for an owned session (doc 54 W4). Every field\n"
             "is optional; `None` = the runtime's own default (pre-settings behavior).\n"
             "Values are provider vocabulary passed through verbatim (e.g. codex\n"
             "`approval_policy`: `never` | `on-request` | `on-failure` | `untrusted`;\n"
             "`sandbox_mode`: `read-only` | `workspace-write` | `danger-full-access`).")
        .fields(field("model", &Self::model).doc("Model id override (e.g. `gpt-5.1-codex`).").defaulted(),
                field("reasoning_effort", &Self::reasoning_effort)
                    .doc("Reasoning effort (`none` | `minimal` | `low` | `medium` | `high` | `xhigh`).")
                    .defaulted(),
                field("approval_policy", &Self::approval_policy)
                    .doc("Approval policy for command/patch requests.")
                    .defaulted(),
                field("sandbox_mode", &Self::sandbox_mode).doc("Sandbox mode for the thread.").defaulted(),
                field("web_search", &Self::web_search)
                    .doc("Whether the runtime may use live web search.")
                    .defaulted(),
                field("compact_at_tokens", &Self::compact_at_tokens)
                    .doc("Per-session proactive compaction budget override, in input tokens\n"
                         "(doc 54 W1.b). `Some(0)` disables proactive compaction.")
                    .defaulted()
                    .describe_as(nullable_number)))

ZEL_JSON_DEFINE(zel::domain::HostRuntimeConfig,
                record<Self>("HostRuntimeConfig", "zel_domain::host_session")
                    .doc("Runtime selection and spawn settings for a host session.")
                    .fields(field("session_id", &Self::session_id)
                                .doc("Global identity of this local runtime context. It is independent from\n"
                                     "the operator-facing host-session alias and from room membership, so a\n"
                                     "future set of room bindings can deliberately share one context.")
                                .defaulted(),
                            field("mode", &Self::mode)
                                .doc("`attach-inbox` for cooperating sessions, `owned` for managed runtimes.")
                                .defaulted(),
                            field("transport", &Self::transport)
                                .doc("`acp` / `codex-app-server` / `copilot-sdk` for owned sessions;\n"
                                     "`attach-inbox` for legacy sessions.")
                                .defaulted(),
                            field("spawn", &Self::spawn).doc("Owned-runtime spawn metadata.").defaulted(),
                            field("codex", &Self::codex)
                                .doc("Codex-only process/channel options. Non-Codex transports require the\n"
                                     "default value and must not silently ignore a configured channel.")
                                .defaulted(),
                            field("thread", &Self::thread)
                                .doc("Per-thread runtime settings (doc 54 W4); defaults = provider defaults.")
                                .defaulted()))
