#include "zel/contract/ensure_opts.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::contract::EnsureOpts,
    record<Self>("EnsureOpts", "zel_contract")
        .doc("Parameters for [`Control::ensure_peer`]. `scope` defaults to a hash of `cwd`;\n"
             "`host` defaults to `generic`.")
        .fields(
            field("profile", &Self::profile).doc("Account profile (`default` when empty)."),
            field("scope", &Self::scope).doc("Local scope key (derived from `cwd` when empty)."),
            field("cwd", &Self::cwd).doc("Working directory."),
            field("agent_name", &Self::agent_name).doc("Orvo agent name (generated when empty)."),
            field("agent_description", &Self::agent_description)
                .doc("Orvo agent description. Empty uses the daemon's default local-agent\n"
                     "description for the working directory.")
                .defaulted(),
            field("host", &Self::host).doc("Host adapter (`generic`/`claudecode`; `generic` when empty)."),
            field("team_name", &Self::team_name).doc("Claude Code team name (for the `claudecode` host)."),
            field("teammate_name", &Self::teammate_name)
                .doc("Claude Code teammate inbox name (for the `claudecode` host)."),
            field("host_pid", &Self::host_pid)
                .doc("Coding-agent PID to monitor (`0` = none; Claude Code: pass Bash `$PPID`)."),
            field("agent_session_provider", &Self::agent_session_provider)
                .doc("Coding-agent session provider to bind (e.g. `claudecode`); empty = none."),
            field("agent_session_id", &Self::agent_session_id)
                .doc("Explicit coding-agent session id to bind; empty = none."),
            field("agent_session_path", &Self::agent_session_path)
                .doc("Explicit coding-agent session transcript path to bind; empty = none."),
            field("auto_session", &Self::auto_session)
                .doc("Resolve `agent_session_id`/`agent_session_path` from the daemon's live\n"
                     "presence table by `host_pid` (doc 31 P8) \u2014 replaces the transcript-grep\n"
                     "\"nonce technique\". Requires `host_pid`; explicit ids win when both given;\n"
                     "ambiguity is an error, never a guess.")
                .defaulted(),
            field("room", &Self::room)
                .doc("`attach` only: the chat room this host session owns (`chat_id`). Empty on\n"
                     "`onboard` (which binds no room). A non-empty `room` creates/updates a host\n"
                     "session bound to it.")
                .defaulted(),
            field("host_session", &Self::host_session)
                .doc("`attach` only: the stable host-session id (`--host-session`). Empty defaults\n"
                     "to `\"default\"`. Re-attaching the same id swaps its PID (a handoff).")
                .defaulted(),
            field("runtime_mode", &Self::runtime_mode)
                .doc("Runtime ownership mode for the host session (`attach-inbox`/`owned`).\n"
                     "Empty leaves the existing/default runtime unchanged.")
                .defaulted(),
            field("runtime_transport", &Self::runtime_transport)
                .doc("Runtime transport (`attach-inbox`/`acp`/`codex-app-server`/`copilot-sdk`). Empty "
                     "leaves the\n"
                     "existing/default transport unchanged.")
                .defaulted(),
            field("runtime_spawn_command", &Self::runtime_spawn_command)
                .doc("Owned-runtime executable to spawn (for example `codex`, `codex-acp`, or `claude`). "
                     "Empty "
                     "leaves\n"
                     "the existing/default spawn command unchanged.")
                .defaulted(),
            field("runtime_spawn_args", &Self::runtime_spawn_args)
                .doc("Arguments passed to the owned-runtime executable.")
                .defaulted(),
            field("runtime_spawn_cwd", &Self::runtime_spawn_cwd)
                .doc("Working-directory override for the owned runtime. Empty means peer/session cwd.")
                .defaulted(),
            field("runtime_env_allowlist", &Self::runtime_env_allowlist)
                .doc("Environment variable names allowed through to the owned runtime.")
                .defaulted(),
            field("runtime_auth_mode", &Self::runtime_auth_mode)
                .doc("Owned-runtime authentication mode (`inherit`/`subscription`/`api_key`).\n"
                     "Empty leaves the existing/default mode unchanged.")
                .defaulted(),
            field("runtime_version", &Self::runtime_version)
                .doc("Runtime version observed/configured at bind time.")
                .defaulted(),
            field("runtime_thread", &Self::runtime_thread)
                .doc("Per-thread runtime settings (doc 54 W4) applied to the session when any\n"
                     "field is set; all-`None` leaves existing/default settings untouched.")
                .defaulted(),
            field("runtime_sandbox", &Self::runtime_sandbox)
                .doc("Sandbox isolation for the owned runtime (Docker Sandboxes microVM).\n"
                     "`None` leaves the existing/persisted settings unchanged; `Some`\n"
                     "replaces them wholesale (including `Some(default)` to disable).")
                .defaulted(),
            field("runtime_codex", &Self::runtime_codex)
                .doc("Codex-only app-server channel options. `None` preserves an existing\n"
                     "setting; `Some(default)` explicitly selects stdio.")
                .defaulted(),
            field("runtime_template_id", &Self::runtime_template_id)
                .doc("Durable template lineage for a materialized owned-runtime room session.\n"
                     "Empty for a parked template or a legacy/non-template session.")
                .defaulted()))
