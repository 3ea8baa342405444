#include "table.hpp"

#include <array>

namespace zel::desktop::catalogue {
namespace {

constexpr auto I = ErrorPart::Ipc;
constexpr auto T = ErrorPart::Text;
constexpr auto N = ErrorPart::None;

// The order is the registration order and the order of the page's bindings.
constexpr std::array<CommandRow, 167> kCommands{{
    // Accounts and sign-in.
    {"list_peers", true, "state", "[PeerStatus]", I, "Status of every persisted peer."},
    {"accounts", true, "state", "[AccountInfo]", I,
     "The configured accounts, key-redacted. `base_url` lets the page build links to the Orvo service."},
    {"whoami", true, "state, profile: text", "UserProfile", I,
     "The Orvo user a profile authenticates as: the local human's stable identity,\n"
     "cached by the desktop to recognise its own messages by id."},
    {"add_account", true, "app, state, profile: text, base_url: text, user_key: text", "()", I,
     "Save (create or overwrite) an account. `user_key` is the secret the user typed;\n"
     "the daemon stores it and it is never returned."},
    {"sign_in", true, "app, state, profile: text, base_url: text, device: bool, attempt: text", "SignInResult", I,
     "Browser account sign-in run in the native core. The resulting refresh token goes\n"
     "only to the daemon; the page gets non-secret progress events and a redacted summary."},
    {"cancel_sign_in", true, "state, attempt: text", "()", I,
     "Cancel the active sign-in attempt, if one is waiting for the hosted browser or device flow."},
    {"sign_out_account", true, "state, profile: text", "()", I,
     "Sign out of an account while preserving local data."},
    {"delete_local_account_data", true, "state, profile: text", "()", I,
     "Delete local account data (idempotent, destructive)."},
    {"delete_account", true, "state, profile: text", "()", I,
     "Remove an account and its local data (idempotent compatibility path)."},
    {"open_in_orvo", true, "app, url: text", "()", I,
     "Open a URL (an agent or room page of the service) in the system browser through\n"
     "the opener. Only `http`, `https` and `mailto` are opened."},
    // Local agents and their runtime sessions.
    {"peer_status", true, "state, target: Target", "PeerStatus", I, "Status of one peer."},
    {"ensure_peer", true, "state, opts: EnsureOpts", "PeerStatus", I,
     "Bring a peer up (idempotent provision + worker start)."},
    {"log_config", true, "state", "LogConfig", I, "The daemon's log configuration, for the settings log tab."},
    {"set_log_level", true, "state, level: text", "LogConfig", I,
     "Persist the daemon log level; it applies on the daemon's next start."},
    {"read_log", true, "state, source: LogSource, max_bytes: u32", "LogTail", I,
     "Read a bounded tail of a local log file for the settings viewer."},
    {"reveal_logs_dir", true, "state", "()", I, "Open the local logs folder (`<config>/logs`) in the file manager."},
    {"stop_peer", true, "state, target: Target, keep: bool", "()", I,
     "Stop a peer's worker; unless `keep`, also delete the agent and its record."},
    {"restart_peer", true, "state, target: Target", "PeerStatus", I,
     "Bounce a peer's worker, keeping its identity."},
    {"restart_session", true, "state, target: Target, host_session: text", "PeerStatus", I,
     "Restart one owned runtime session without bouncing sibling sessions."},
    {"compact_runtime_session", true, "state, target: Target, host_session: text", "()", I,
     "Manually compact an owned runtime session's conversation context."},
    {"interrupt_runtime_turn", true, "state, target: Target, host_session: text", "()", I,
     "Interrupt an owned runtime session's active turn without killing the runtime."},
    {"runtime_models", true, "state, target: Target, host_session: text", "[RuntimeModel]", I,
     "Models that a live owned runtime advertises."},
    {"runtime_settings", true, "state, target: Target, host_session: text", "HostThreadSettings", I,
     "A session's persisted per-thread runtime settings."},
    {"set_runtime_settings", true, "state, target: Target, host_session: text, settings: HostThreadSettings",
     "PeerStatus", I, "Persist per-thread runtime settings; applied on the next spawn/wake."},
    {"operator_instructions", true, "state, target: Target", "OperatorBriefingView", I,
     "An agent's operator-briefing display fields (filename, picked-at, whether set).\n"
     "The content itself is never returned. Keyed by the agent (profile and scope), not\n"
     "by a host session."},
    {"set_operator_instructions", true, "state, target: Target, briefing: ?OperatorBriefing", "PeerStatus", I,
     "Set or clear an owned Codex or Copilot agent's operator briefing, applied on each\n"
     "session's next spawn or wake; null clears it."},
    {"read_operator_briefing_file", true, "state, path: text", "OperatorBriefingFile", I,
     "Read a picked briefing file, size-capped: its content and filename, or a typed\n"
     "error (too large, unreadable, empty)."},
    {"runtime_gauges", true, "state, target: Target", "[RuntimeGaugeSnapshot]", I,
     "Latest cached runtime gauges for a peer's sessions (to rehydrate after a restart)."},
    {"clear_runtime_permission_rules", true, "state, target: Target", "u32", I,
     "Clear a peer's persisted always-allow and always-deny permission rules; the result\n"
     "is the daemon's count of cleared rules."},
    {"runtime_defaults", true, "state", "RuntimeDefaults", I,
     "The daemon-global runtime defaults (settings, runtime section)."},
    {"set_runtime_defaults", true, "state, defaults: RuntimeDefaults", "RuntimeDefaults", I,
     "Persist the daemon-global runtime defaults."},
    {"notification_preferences", true, "state", "NotificationPreferencesState", I, ""},
    {"set_notification_preferences", true, "state, preferences: NotificationPreferences",
     "NotificationPreferencesState", I, ""},
    {"room_activity", true, "state, target: Target", "?RoomActivityLevel", I,
     "The per-agent override of how much room activity is mirrored (agent detail, runtime section)."},
    {"set_room_activity", true, "state, target: Target, level: ?RoomActivityLevel", "?RoomActivityLevel", I,
     "Set the per-agent room-activity override, or clear it with null."},
    {"install_statusline", true, "force: bool", "StatuslineInstall", N,
     "Wire `zel` into Claude Code's status line through the shared setup engine (the same\n"
     "code as `zel statusline install`). An existing custom status line is preserved +\n"
     "chained, never lost."},
    {"detach_session", true, "state, target: Target, host_session: text", "()", I,
     "Release one host session, keeping the peer and its Orvo agent."},
    {"list_sessions", true, "state, target: Target", "[HostSessionView]", I,
     "A peer's host sessions with computed liveness."},
    {"reveal_agent_api_key", true, "state, target: Target", "text", I,
     "Explicitly reveal a peer's stored agent API key. The key is in no ordinary peer or\n"
     "status record; the page calls this only from its credentials action."},
    {"replace_agent_api_key", true, "state, target: Target, api_key: text", "PeerStatus", I,
     "Replace a peer's locally stored agent API key after daemon-side identity validation.\n"
     "Only the local copy changes; the key itself is rotated on the service."},
    {"save_runtime_template", true, "state, target: Target, template: RuntimeTemplateOpts",
     "RuntimeTemplateSaveResult", I, "Persist a parked owned-runtime template for an existing local peer."},
    {"disable_runtime_template", true, "state, target: Target, host_session: text", "PeerStatus", I,
     "Disable a parked owned-runtime template."},
    {"reset_runtime_sandbox", true, "state, target: Target, host_session: text, discard_changes: bool",
     "PeerStatus", I, ""},
    {"test_runtime", true, "state, template: RuntimeTemplateOpts", "RuntimeProbeResult", I,
     "Spawn, handshake and teardown probe for a runtime command."},
    {"docker_sandbox_support", true, "state", "DockerSandboxSupport", I,
     "Read-only Docker Sandbox capability check on the daemon host."},
    {"runtime_permissions", true, "state, target: Target", "[RuntimePermissionRecord]", I,
     "Runtime permission lifecycle records for one peer."},
    {"decide_runtime_permission", true, "state, target: Target, id: text, outcome: RuntimePermissionOutcome",
     "RuntimePermissionRecord", I, "Resolve a pending runtime permission request."},
    // Peer chats.
    {"inbox", true, "state, target: Target", "[Message]", I, "A peer's queued messages."},
    {"send", true, "state, target: Target, chat_id: text, content: text, recipient_ids: [text]", "SendResult", I,
     "Post `content` (mentions resolved) to the room `chat_id`, as the peer."},
    {"reply", true, "state, target: Target, msg_id: text, text: text", "SendResult", I,
     "Reply to a queued message as the peer."},
    {"ack", true, "state, target: Target, msg_id: text", "()", I, "Mark a queued message processed, as the peer."},
    {"chats", true, "state, target: Target", "[ChatRoom]", I, "The chat rooms the peer participates in."},
    {"chat_history", true, "state, target: Target, chat_id: text, page: u32, page_size: u32", "[ChatMessage]", I,
     "A bounded room-history page as the peer. Page one is the newest page."},
    {"participants", true, "state, target: Target, chat_id: text", "[Participant]", I,
     "A room's participants, as the peer."},
    {"peers", true, "state, target: Target", "[ReachablePeer]", I,
     "Agents and users the peer can reach (candidates to add to a room)."},
    // The human's rooms and contacts.
    {"rooms", true, "state, profile: text", "[ChatRoom]", I,
     "The rooms the human (account `profile`) is in, through the service's human\n"
     "interface; no running agent required."},
    {"account_room_snapshot", true, "state, profile: text", "AccountRoomSnapshot", I, ""},
    {"refresh_account_rooms", true, "state, profile: text, reason: RoomRefreshReason", "AccountRoomSnapshot", I, ""},
    {"contacts", true, "state, profile: text, agent_id: text", "ContactsSnapshot", I,
     "The full contacts surface of one scope (established, received and sent). An empty\n"
     "`agent_id` reads the account's own scope; otherwise the scope of that local agent,\n"
     "managed through the owner's key."},
    {"contacts_overview", true, "state, profile: text", "ContactsOverview", I,
     "The whole contacts graph in one read: the account (shown as \"You\") and every local\n"
     "agent, aggregated by the daemon with errors isolated per scope."},
    {"contact_request_create", true, "state, profile: text, agent_id: text, handle: text, message: text",
     "ContactRequest", I, "Send a contact request to `handle`, with an optional `message`."},
    {"contact_request_respond", true, "state, profile: text, agent_id: text, request_id: text, action: text", "()",
     I, "`action` is `approve` or `reject` for a received request, `cancel` for a sent one."},
    {"contact_remove", true, "state, profile: text, agent_id: text, contact_id: text", "()", I,
     "Remove an established contact by relationship id."},
    {"contact_resolve", true, "state, profile: text, handle: text", "ResolvedContact", I,
     "Resolve a handle to a preview for the add-contact flow."},
    // Room messages and inbox state.
    {"room_messages", true, "state, profile: text, chat_id: text, query: RoomMsgQuery", "RoomMessagePage", I,
     "A page of a room's conversation as the human (carries `message_type`)."},
    {"room_message_snapshot", true, "state, profile: text, chat_id: text", "RoomHeadSnapshot", I, ""},
    {"refresh_room_messages", true, "state, profile: text, chat_id: text, reason: RoomRefreshReason",
     "RoomHeadSnapshot", I, ""},
    {"set_inbox_item_state", true, "state, profile: text, item_id: text, read: bool, done: bool", "()", I,
     "Persist one combined-inbox item's account-scoped read and done flags."},
    {"resolve_inbox_attention", true,
     "state, profile: text, item_id: text, mutation_sequence: f64, resolution: AttentionResolution", "bool", I, ""},
    // Room participants and organisation.
    {"room_participants", true, "state, profile: text, chat_id: text", "[Participant]", I,
     "A room's participants, read as the human."},
    {"room_send", true, "state, profile: text, chat_id: text, content: text, mentions: [text]", "text", I,
     "Post a message to a room as the human. `mentions` are the required recipient ids;\n"
     "returns the created message id so that the page can echo it at once."},
    {"create_room", true, "state, profile: text, task_id: text", "ChatRoom", I,
     "Create a human-owned room; its title is generated from its first message. `task_id`\n"
     "links a task, the empty text meaning none. Returns the created room so that the\n"
     "page can open it."},
    {"room_peers", true, "state, profile: text, chat_id: text, kind: text", "[AddablePeer]", I,
     "Entities the human can add to a room (the service's `GET /me/peers`), current members excluded."},
    {"add_room_participant", true, "state, profile: text, chat_id: text, participant_id: text, role: text",
     "Participant", I, "Add a participant to a human-owned room; returns the created participant."},
    {"remove_room_participant", true, "state, profile: text, chat_id: text, participant_id: text", "()", I,
     "Remove a participant from a human-owned room."},
    {"delete_room", true, "state, profile: text, chat_id: text", "()", I,
     "Soft-delete a room owned by the signed-in human."},
    {"room_org", true, "state, profile: text", "RoomOrg", I,
     "The human's local room organisation for an account (folders, pins, assignments,\n"
     "collapse): local client metadata, an empty default if never organised."},
    {"set_room_org", true, "state, profile: text, org: RoomOrg", "()", I,
     "Record (overwrite) an account's whole room organisation. Last write wins: the page\n"
     "passes the full organisation; the daemon persists it locally and broadcasts a\n"
     "`room_org` event so that every window converges."},
    // Artifacts.
    {"artifact_store", true, "state, upload: ArtifactUpload", "Artifact", I,
     "Store one artifact (pasted bytes or a local path) in the daemon's store; rooms bound\n"
     "to it get a `room_artifacts` broadcast."},
    {"artifact_preview", true, "state, path: text", "text", I,
     "A `data:` URI preview of a stored artifact: the persisted `thumb.jpg` when present,\n"
     "else the artifact file itself up to a size cap. Path-guarded to the artifacts root."},
    {"open_artifact", true, "app, state, path: text", "()", I,
     "Open a stored artifact in the operating system's default application; path-guarded\n"
     "to the artifacts root."},
    {"reveal_artifact", true, "app, state, path: text", "()", I,
     "Reveal a stored artifact in the file manager; same guard as `open_artifact`."},
    {"artifacts_root", true, "state", "text", I,
     "The artifacts root `<zel_dir>/cfg/artifacts`, fetched once by the front-end so that\n"
     "its artifact-link classifier recognises links into the store."},
    {"artifact_list", true, "state, profile: text, chat_id: text", "[Artifact]", I,
     "A room's artifacts, newest first; an empty `chat_id` means the unbound staging area."},
    {"artifact_get", true, "state, profile: text, id: text", "Artifact", I,
     "One artifact by id, scoped to the account `profile`."},
    {"artifact_delete", true, "state, profile: text, id: text", "()", I,
     "Delete one artifact; dedup-aware; idempotent."},
    {"artifact_set_thumb", true, "state, profile: text, id: text, thumb_b64: text", "Artifact", I,
     "Persist a JPEG thumbnail made by the webview (`thumb_b64`, Base64 text) beside a stored artifact."},
    {"room_locality", true, "state, profile: text, chat_id: text", "RoomLocality", I,
     "The attachment gate: whether all of a room's participants are local. A failed fetch\n"
     "does not count as local; the error propagates."},
    // Plans and diagrams.
    {"room_plan", true, "state, chat_id: text", "RoomPlan", I,
     "A room's plan record, an empty default if no plan was ever attached. Cache-only."},
    {"set_plan", true, "state, profile: text, chat_id: text, source: text, label: text", "RoomPlan", I,
     "Attach or replace a room's plan from a local Markdown or standalone Arch JSON file\n"
     "(`source`); the daemon validates and reads it at once and broadcasts a `room_plan` event."},
    {"set_diagram", true, "state, profile: text, chat_id: text, body: text, label: text", "RoomPlan", I,
     "Push an `arch` diagram (`body`) straight into the room without a file; stored with\n"
     "content type `arch` and broadcast on `room_plan`."},
    {"set_diagram_from_path", true, "state, profile: text, chat_id: text, path: text, label: text", "RoomPlan", I,
     "Attach an `arch` diagram file from `path`, keeping the file's provenance. A path that\n"
     "resolves to Markdown is refused; bodies without a file go through `set_diagram`."},
    {"clear_plan", true, "state, profile: text, chat_id: text", "RoomPlan", I,
     "Detach a room's plan (idempotent)."},
    {"refresh_plan", true, "state, profile: text, chat_id: text", "RoomPlan", I,
     "Re-read the attached file; a failed read keeps the last good cache."},
    {"plan_focus", true, "state, profile: text, chat_id: text, node_id: text, note: text", "RoomPlan", I,
     "Mark one diagram node (`node_id`, with a `note`) as the single \"active now\" node; overlay only."},
    {"plan_status", true, "state, profile: text, chat_id: text, node_id: text, status: NodeStatus, note: text",
     "RoomPlan", I, "Set one node's overlay status (`status`, with a `note`); overlay only."},
    {"plan_unfocus", true, "state, profile: text, chat_id: text", "RoomPlan", I,
     "Clear the \"active now\" node; idempotent, overlay only."},
    // Work items, usage and activity.
    {"list_work_items", true, "state, target: Target, room: ?ChatId", "WorkItemList", I, ""},
    {"list_room_work_lanes", true, "state, profile: text, chat_id: ChatId", "[RoomWorkLane]", I, ""},
    {"work_item_history", true, "state, target: Target, room: ?ChatId, storage_lane: ?text, item_id: text",
     "[TaskChange]", I,
     "One work item's change history (status transitions and field edits), newest first,\n"
     "capped and bounded by retention. An empty list means \"no history available\"."},
    {"dashboard_stats", true, "state, profile: text, range: TimeRange", "DashboardSnapshot", I,
     "The analytics snapshot of an account over a time window (the dashboard)."},
    {"usage_report", true, "state, req: UsageReportRequest", "UsageReport", I, ""},
    {"usage_sessions", true, "state, req: UsageSessionsRequest", "UsageSessionsReport", I, ""},
    {"activity_list", true, "state, query: ActivityQuery", "[ActivityLogEntry]", I, ""},
    {"usage_active_block", true, "state", "?BillingBlock", I, ""},
    {"set_work_items", true, "state, target: Target, room: ?ChatId, items: [WorkItem]", "()", I, ""},
    // Discovery and experiments.
    {"list_discovered", true, "state", "DiscoverySnapshot", I,
     "The local-network discovery view: the discoverable toggle and the users seen on the network."},
    {"list_experiments", true, "state", "ExperimentsSnapshot", I,
     "Experiments available to this build and the active signed-in accounts."},
    {"set_experiment", true, "state, key: text, enabled: bool", "ExperimentInfo", I,
     "Enable or disable one experiment (`key`)."},
    {"set_discoverable", true, "state, on: bool", "()", I,
     "Toggle local-network discoverability: on by default, persisted; off = zero network surface."},
    {"set_share_room_titles", true, "state, on: bool", "()", I,
     "Toggle advertising this daemon's own room titles over local-network discovery (opt-out, default on)."},
    {"set_share_cost", true, "state, on: bool", "()", I,
     "Toggle advertising per-agent and per-room cost (spend in US dollars) over\n"
     "local-network discovery (opt-out, default on)."},
    // The room task board and work kickoff.
    {"get_room_board", true, "state, chat_id: text", "RoomBoard", I, ""},
    {"room_task_create", true,
     "state, target: Target, chat_id: text, subject: text, detail: text, component_node_ids: [text]", "RoomTask", I,
     ""},
    {"room_task_take", true, "state, target: Target, chat_id: text, uid: text", "RoomTask", I, ""},
    {"room_task_set_status", true, "state, target: Target, chat_id: text, uid: text, status: WorkStatus",
     "RoomTask", I, ""},
    {"room_task_remove", true, "state, target: Target, chat_id: text, uid: text", "()", I, ""},
    {"room_task_edit", true,
     "state, target: Target, chat_id: text, uid: text, subject: ?text, detail: ?text, component_node_ids: ?[text]",
     "RoomTask", I,
     "Edit a shared room task's text: null leaves that field unchanged; every changed\n"
     "field lands in the task's change history as `from -> to`."},
    {"kickoff_work", true, "state, profile: text, agent: Target, message: text, artifact_ids: [text]",
     "KickoffOutcome", I,
     "One-send work assignment, in order: create a human-owned room without an explicit\n"
     "title (the service names it), add the agent as a member, create a board task made\n"
     "by the human (subject = the first line, detail = the message verbatim), post the\n"
     "message mentioning the agent, and report how far delivery got. Nothing is deleted\n"
     "on failure; the error names the step and the ids that already exist."},
    {"default_agent", true, "state, profile: text", "?text", I,
     "The account's default kickoff agent as a peer key `profile/scope`; null if never set."},
    {"set_default_agent", true, "state, profile: text, peer: text", "()", I,
     "Set the account's default kickoff agent; an empty `peer` clears it."},
    // Chats and archives as a peer.
    {"start_chat", true, "state, target: Target", "ChatRoom", I, "Create a new chat room owned by the peer."},
    {"add_participant", true, "state, target: Target, chat_id: text, participant_id: text, role: text", "()", I,
     "Add a participant to a room with a role, as the peer."},
    {"remove_participant", true, "state, target: Target, chat_id: text, participant_id: text", "()", I,
     "Remove a participant from a room, as the peer."},
    {"archive_peer", true, "state, target: Target, opts: ArchiveOpts", "PeerArchive", I,
     "Archive a peer locally (stop, host teardown, artifacts moved aside), keeping its Orvo\n"
     "agent; the inverse of `stop_peer` with `keep` false."},
    {"archives", true, "state", "[PeerArchive]", I, "Locally archived peers, newest first."},
    {"purge_archive", true, "state, id: text", "()", I, "Delete one local archive directory by id (idempotent)."},
    // Live log follow.
    {"start_logs", true, "app, state, target: Target", "()", I,
     "Begin following a peer's logs: cancels any prior follow, then streams each line to\n"
     "the page as a `LogLine` event until `stop_logs`, or `start_logs` for another peer."},
    {"stop_logs", true, "state", "()", I, "Stop the current log follow, if any."},
    // The daemon: connection, health, start, deployment.
    {"connection_status", true, "state", "ConnStatus", I,
     "The current daemon connection status (the page also receives it as `ConnEvent`)."},
    {"daemon_health", true, "state", "DaemonHealth", I,
     "The durable daemon-lifecycle health, read when the page mounts to draw the banner\n"
     "(for example a foreign or supervised daemon found at start-up, before the page could\n"
     "subscribe to events). Purely local: it reads `AppState`; later changes arrive as events."},
    {"start_daemon", true, "app, state", "DaemonHealth", I,
     "Start the local daemon from the recovery banner and wait until it is usable."},
    {"deployment_status", true, "state", "DeploymentStatus", I,
     "Redacted daemon deployment state for sign-in and account mismatch recovery."},
    {"managed_settings_status", true, "state", "ManagedSettingsStatusView", I, ""},
    {"app_version", false, "", "text", N,
     "This desktop build's own version (the git-describe text in development builds, a\n"
     "clean `X.Y.Z` on a tag). Purely local — never touches the daemon; the footer shows\n"
     "it beside the daemon's version so that a mismatched pair is visible."},
    // The command-line tool and background autostart.
    {"cli_version", true, "", "?text", N,
     "The version of the `zel` command-line tool the application sees (`zel --version`),\n"
     "or null when none is found: the user's resolved tool first, so that stale or\n"
     "shadowed installs stay visible, else the copy beside the executable."},
    {"install_cli", true, "state, scope: ?CliInstallScope", "CliInstall", N,
     "Install the `zel` command-line tool from beside the executable into the user's\n"
     "PATH-facing bin directory and maintain the install-state hook anchor\n"
     "`<install-state>/bin/zel`."},
    {"uninstall_cli", true, "state", "CliUninstall", N,
     "Remove what `install_cli` installed, leaving any foreign `zel` untouched."},
    {"daemon_autostart_status", true, "", "DaemonAutostartStatus", N,
     "Whether the desktop's background-autostart service is on and whether this build can\n"
     "host one; scoped to the desktop's own service, so that a service of a stand-alone\n"
     "command-line install does not read as on."},
    {"set_daemon_autostart", true, "app, state, enabled: bool", "DaemonAutostart", N,
     "Turn background autostart on or off by running the daemon install or uninstall of\n"
     "the `zel` tool beside the executable. Enabling briefly bounces the daemon (stop, then\n"
     "install); disabling starts an unsupervised daemon again for continuity. Refreshes\n"
     "the health banner."},
    {"reload_daemon_autostart", true, "app, state", "DaemonAutostart", N,
     "Reload the already-installed background service onto this build (the banner's\n"
     "\"Update background service\" path). Unlike `set_daemon_autostart` it does not stop\n"
     "the daemon first, since the tool's daemon install is itself an idempotent, verified\n"
     "reload. Refreshes the health banner on success."},
    // Copilot and Claude Code integrations.
    {"copilot_status", true, "", "CopilotSetupStatus", N, ""},
    {"install_copilot_integration", true, "", "CopilotInstall", N, ""},
    {"resolve_claude_plugin_installer", true, "action: ClaudePluginAction, source: ?text", "ClaudePluginResolve", N,
     ""},
    {"install_claude_plugin", true, "action: ClaudePluginAction, source: ?text", "ClaudePluginInstall", N, ""},
    // Integration set-up.
    {"integration_setup_status", true, "state", "IntegrationSetupSnapshot", I, ""},
    {"complete_integration_picker", true,
     "app, expected_revision: f64, claim_id: text, launch_nonce: text, decisions: [IntegrationProviderDecision]",
     "IntegrationSetupSnapshot", I, ""},
    {"set_provider_integration", true,
     "app, expected_revision: f64, provider: IntegrationProvider, desired: IntegrationDesiredState",
     "IntegrationSetupSnapshot", I, ""},
    {"retry_integration_setup", true, "app, expected_revision: f64, provider: ?IntegrationProvider",
     "IntegrationSetupSnapshot", I, ""},
    {"cli_resolution", true, "", "CliResolution", N,
     "Resolve the `zel` command-line tool separately for terminal use and for Claude Code\n"
     "hook use. The two results are independent: a clean terminal can still have stale or\n"
     "missing hooks, and a hook can be fixed while a foreign tool shadows this one on PATH."},
    // Updates.
    {"update_status", true, "state", "UpdateStatus", I,
     "The cached update-availability status: whether a newer `zel` release is out, plus an\n"
     "upgrade hint that suits the channel. The daemon computes it daily; this read is cheap\n"
     "and makes no network request. The footer's update notice comes from it."},
    {"update_check", true, "state", "UpdateStatus", I,
     "Force a fresh update check now (the \"Check for updates\" button). Unlike\n"
     "`update_status` it contacts the update server, and a failure is an error the page shows."},
    {"desktop_update_eligibility", false, "", "DesktopUpdateEligibility", N,
     "The signed desktop updater's local eligibility. The surface is fixed in the build;\n"
     "the ring is persisted in the application configuration and cannot change the surface."},
    {"desktop_update_check", true, "app", "DesktopUpdateCheckResult", N,
     "Check the update stream of the active surface and ring for a newer signed desktop package."},
    {"desktop_update_prepare", true, "", "HandoffResult", N,
     "Revalidate the package and daemon policy without mutating daemon/supervisor state."},
    {"desktop_update_install", true, "app, state", "DesktopUpdateInstallResult", T,
     "Download and verify before changing daemon state, then apply the update."},
    {"desktop_update_ring", false, "", "DesktopUpdateRing", N,
     "The active updater ring for this build's fixed surface."},
    {"set_desktop_update_ring", true, "app, ring: DesktopUpdateRing", "DesktopUpdateEligibility", T,
     "Persist the ring used by the next updater check. This never changes surface."},
    // The active chat and window state.
    {"set_active_chat", true, "state, chat_id: ?text", "()", I,
     "Report the chat the page is viewing (null when none). The notification relay uses\n"
     "it, with window focus, to suppress a pop-up for a message the user is already\n"
     "looking at. Pure local state; never touches the daemon."},
    {"set_window_attention", true, "window, state, snapshot: WindowAttentionSnapshot", "()", I, ""},
    {"set_window_background", false, "window, dark: bool", "()", I,
     "Sync the native window background to the active theme (`dark`), so that the region\n"
     "not yet painted during a resize shows the application's background colour. Called\n"
     "by the front-end's theme store at start and on every toggle."},
    // Product analytics.
    {"track_analytics_event", false, "app, event: FrontendAnalyticsEvent", "", N, ""},
    {"report_error", false, "app, report: FrontendErrorReport", "", N, ""},
    {"analytics_status", false, "app", "AnalyticsStatus", T, ""},
    {"set_analytics_enabled", false, "app, enabled: bool", "()", T, ""},
    {"export_local_analytics", false, "app, output: text", "f64", T, ""},
    {"repair_local_analytics", false, "app", "text", T,
     "Quarantine an unreadable local analytics store and start an empty one. Never forces:\n"
     "a store whose key is unavailable fails with recovery guidance, since its data may come\n"
     "back with the key; the forced path belongs to the command-line tool."},
}};

// By binding key: connEvent, daemonEvent, daemonHealthEvent, ...
constexpr std::array<EventRow, 9> kEvents{{
    {"conn-event", "ConnStatus"},
    {"daemon-event", "Event"},
    {"daemon-health-event", "DaemonHealth"},
    {"desktop-update-progress", "DesktopUpdateProgress"},
    {"integration-setup-event", "IntegrationSetupEvent"},
    {"log-line", "text"},
    {"open-chat", "OpenChat"},
    {"resync-event", "()"},
    {"sign-in-event", "SignInEvent"},
}};

constexpr NamedTypeRow kNamedTypes[] = {
    {"AccountInfo", "zel_domain::account::AccountInfo"},
    {"AccountRoomSnapshot", "zel_domain::roommsg::AccountRoomSnapshot"},
    {"ActivityLogEntry", "zel_domain::activity::ActivityLogEntry"},
    {"ActivityQuery", "zel_domain::activity::ActivityQuery"},
    {"AddablePeer", "zel_domain::chat::AddablePeer"},
    {"AnalyticsStatus", "zel_desktop::analytics::AnalyticsStatus"},
    {"ArchiveOpts", "zel_contract::ArchiveOpts"},
    {"Artifact", "zel_domain::artifact::Artifact"},
    {"ArtifactUpload", "zel_contract::ArtifactUpload"},
    {"AttentionResolution", "zel_domain::attention::AttentionResolution"},
    {"BillingBlock", "zel_domain::usage::BillingBlock"},
    {"ChatId", "zel_domain::ids::ChatId"},
    {"ChatMessage", "zel_domain::chat::ChatMessage"},
    {"ChatRoom", "zel_domain::chat::ChatRoom"},
    {"ClaudePluginAction", "zel_desktop::commands::ClaudePluginAction"},
    {"ClaudePluginInstall", "zel_desktop::commands::ClaudePluginInstall"},
    {"ClaudePluginResolve", "zel_desktop::commands::ClaudePluginResolve"},
    {"CliInstall", "zel_desktop::cli_install::CliInstall"},
    {"CliInstallScope", "zel_desktop::cli_install::CliInstallScope"},
    {"CliResolution", "zel_setup::cli::CliResolution"},
    {"CliUninstall", "zel_desktop::cli_install::CliUninstall"},
    {"ConnStatus", "zel_ipc::conn::ConnStatus"},
    {"ContactRequest", "zel_domain::contacts::ContactRequest"},
    {"ContactsOverview", "zel_domain::contacts::ContactsOverview"},
    {"ContactsSnapshot", "zel_domain::contacts::ContactsSnapshot"},
    {"CopilotInstall", "zel_desktop::commands::CopilotInstall"},
    {"CopilotSetupStatus", "zel_desktop::commands::CopilotSetupStatus"},
    {"DaemonAutostart", "zel_desktop::daemon_autostart::DaemonAutostart"},
    {"DaemonAutostartStatus", "zel_desktop::daemon_autostart::DaemonAutostartStatus"},
    {"DaemonHealth", "zel_desktop::daemon::DaemonHealth"},
    {"DashboardSnapshot", "zel_domain::stats::DashboardSnapshot"},
    {"DeploymentStatus", "zel_domain::deployment::DeploymentStatus"},
    {"DesktopUpdateCheckResult", "zel_desktop::desktop_update::contracts::DesktopUpdateCheckResult"},
    {"DesktopUpdateEligibility", "zel_desktop::desktop_update::contracts::DesktopUpdateEligibility"},
    {"DesktopUpdateInstallResult", "zel_desktop::desktop_update::contracts::DesktopUpdateInstallResult"},
    {"DesktopUpdateProgress", "zel_desktop::desktop_update::contracts::DesktopUpdateProgress"},
    {"DesktopUpdateRing", "zel_desktop::desktop_update::contracts::DesktopUpdateRing"},
    {"DiscoverySnapshot", "zel_domain::discovery::DiscoverySnapshot"},
    {"DockerSandboxSupport", "zel_contract::DockerSandboxSupport"},
    {"EnsureOpts", "zel_contract::EnsureOpts"},
    {"Event", "zel_domain::event::Event"},
    {"ExperimentInfo", "zel_domain::experiment::ExperimentInfo"},
    {"ExperimentsSnapshot", "zel_domain::experiment::ExperimentsSnapshot"},
    {"FrontendAnalyticsEvent", "zel_analytics::contract::FrontendAnalyticsEvent"},
    {"FrontendErrorReport", "zel_analytics::error_report::FrontendErrorReport"},
    {"HandoffResult", "zel_desktop::desktop_update::contracts::HandoffResult"},
    {"HostSessionView", "zel_domain::status::HostSessionView"},
    {"HostThreadSettings", "zel_domain::host_session::HostThreadSettings"},
    {"IntegrationDesiredState", "zel_desktop::integration_setup::IntegrationDesiredState"},
    {"IntegrationProvider", "zel_desktop::integration_setup::IntegrationProvider"},
    {"IntegrationProviderDecision", "zel_desktop::commands::IntegrationProviderDecision"},
    {"IntegrationSetupEvent", "zel_desktop::events::IntegrationSetupEvent"},
    {"IntegrationSetupSnapshot", "zel_desktop::integration_setup::IntegrationSetupSnapshot"},
    {"IpcError", "zel_ipc::error::IpcError"},
    {"KickoffOutcome", "zel_contract::KickoffOutcome"},
    {"LogConfig", "zel_contract::LogConfig"},
    {"LogSource", "zel_contract::LogSource"},
    {"LogTail", "zel_contract::LogTail"},
    {"ManagedSettingsStatusView", "zel_desktop::managed_settings::ManagedSettingsStatusView"},
    {"Message", "zel_domain::message::Message"},
    {"NodeStatus", "zel_domain::plan::NodeStatus"},
    {"NotificationPreferences", "zel_domain::attention::NotificationPreferences"},
    {"NotificationPreferencesState", "zel_desktop::commands::NotificationPreferencesState"},
    {"OpenChat", "zel_desktop::events::OpenChat"},
    {"OperatorBriefing", "zel_domain::host_session::OperatorBriefing"},
    {"OperatorBriefingFile", "zel_domain::host_session::OperatorBriefingFile"},
    {"OperatorBriefingView", "zel_domain::host_session::OperatorBriefingView"},
    {"Participant", "zel_domain::chat::Participant"},
    {"PeerArchive", "zel_domain::archive::PeerArchive"},
    {"PeerStatus", "zel_domain::status::PeerStatus"},
    {"ReachablePeer", "zel_domain::discovery::ReachablePeer"},
    {"ResolvedContact", "zel_domain::contacts::ResolvedContact"},
    {"RoomActivityLevel", "zel_domain::agent_event::RoomActivityLevel"},
    {"RoomBoard", "zel_domain::roomboard::RoomBoard"},
    {"RoomHeadSnapshot", "zel_domain::roommsg::RoomHeadSnapshot"},
    {"RoomLocality", "zel_domain::artifact::RoomLocality"},
    {"RoomMessagePage", "zel_domain::roommsg::RoomMessagePage"},
    {"RoomMsgQuery", "zel_contract::RoomMsgQuery"},
    {"RoomOrg", "zel_domain::chat::RoomOrg"},
    {"RoomPlan", "zel_domain::plan::RoomPlan"},
    {"RoomRefreshReason", "zel_domain::roommsg::RoomRefreshReason"},
    {"RoomTask", "zel_domain::roomboard::RoomTask"},
    {"RoomWorkLane", "zel_domain::workitem::RoomWorkLane"},
    {"RuntimeDefaults", "zel_domain::agent_event::RuntimeDefaults"},
    {"RuntimeGaugeSnapshot", "zel_domain::agent_event::RuntimeGaugeSnapshot"},
    {"RuntimeModel", "zel_domain::host_session::RuntimeModel"},
    {"RuntimePermissionOutcome", "zel_domain::permission::RuntimePermissionOutcome"},
    {"RuntimePermissionRecord", "zel_domain::permission::RuntimePermissionRecord"},
    {"RuntimeProbeResult", "zel_contract::RuntimeProbeResult"},
    {"RuntimeTemplateOpts", "zel_contract::RuntimeTemplateOpts"},
    {"RuntimeTemplateSaveResult", "zel_contract::RuntimeTemplateSaveResult"},
    {"SendResult", "zel_domain::result::SendResult"},
    {"SignInEvent", "zel_desktop::events::SignInEvent"},
    {"SignInResult", "zel_desktop::commands::SignInResult"},
    {"StatuslineInstall", "zel_desktop::commands::StatuslineInstall"},
    {"Target", "zel_contract::Target"},
    {"TaskChange", "zel_domain::workitem::TaskChange"},
    {"TimeRange", "zel_domain::stats::TimeRange"},
    {"UpdateStatus", "zel_domain::update::UpdateStatus"},
    {"UsageReport", "zel_domain::usage::UsageReport"},
    {"UsageReportRequest", "zel_contract::UsageReportRequest"},
    {"UsageSessionsReport", "zel_domain::usage::UsageSessionsReport"},
    {"UsageSessionsRequest", "zel_contract::UsageSessionsRequest"},
    {"UserProfile", "zel_domain::discovery::UserProfile"},
    {"WindowAttentionSnapshot", "zel_domain::attention::WindowAttentionSnapshot"},
    {"WorkItem", "zel_domain::workitem::WorkItem"},
    {"WorkItemList", "zel_domain::workitem::WorkItemList"},
    {"WorkStatus", "zel_domain::workitem::WorkStatus"},
};

}  // namespace

std::span<const CommandRow> command_rows() { return kCommands; }
std::span<const EventRow> event_rows() { return kEvents; }
std::span<const NamedTypeRow> named_types() { return kNamedTypes; }

}  // namespace zel::desktop::catalogue
