// The isolation hook: every call message of the page passes here before the
// frame seals it. Only the application's own commands (and the shell's
// "plugin:" commands, judged by the shell's permission tables) go through.
window.__ZEL_ISOLATION_HOOK__ = (function () {
  'use strict';
  const ALLOWED_COMMANDS = new Set([
    'account_room_snapshot', 'accounts', 'ack', 'activity_list', 'add_account', 'add_participant',
    'add_room_participant', 'analytics_status', 'app_version', 'archive_peer', 'archives', 'artifact_delete',
    'artifact_get', 'artifact_list', 'artifact_preview', 'artifact_set_thumb', 'artifact_store',
    'artifacts_root', 'cancel_sign_in', 'chat_history', 'chats', 'clear_plan',
    'clear_runtime_permission_rules', 'cli_resolution', 'cli_version', 'compact_runtime_session',
    'complete_integration_picker', 'connection_status', 'contact_remove', 'contact_request_create',
    'contact_request_respond', 'contact_resolve', 'contacts', 'contacts_overview', 'copilot_status',
    'create_room', 'daemon_autostart_status', 'daemon_health', 'dashboard_stats', 'decide_runtime_permission',
    'default_agent', 'delete_account', 'delete_local_account_data', 'delete_room', 'deployment_status',
    'desktop_update_check', 'desktop_update_eligibility', 'desktop_update_install', 'desktop_update_prepare',
    'desktop_update_ring', 'detach_session', 'disable_runtime_template', 'docker_sandbox_support',
    'ensure_peer', 'export_local_analytics', 'get_room_board', 'inbox', 'install_claude_plugin',
    'install_cli', 'install_copilot_integration', 'install_statusline', 'integration_setup_status',
    'interrupt_runtime_turn', 'kickoff_work', 'list_discovered', 'list_experiments', 'list_peers',
    'list_room_work_lanes', 'list_sessions', 'list_work_items', 'log_config', 'managed_settings_status',
    'notification_preferences', 'open_artifact', 'open_in_orvo', 'operator_instructions', 'participants',
    'peer_status', 'peers', 'plan_focus', 'plan_status', 'plan_unfocus', 'purge_archive', 'read_log',
    'read_operator_briefing_file', 'refresh_account_rooms', 'refresh_plan', 'refresh_room_messages',
    'reload_daemon_autostart', 'remove_participant', 'remove_room_participant', 'repair_local_analytics',
    'replace_agent_api_key', 'reply', 'report_error', 'reset_runtime_sandbox',
    'resolve_claude_plugin_installer', 'resolve_inbox_attention', 'restart_peer', 'restart_session',
    'retry_integration_setup', 'reveal_agent_api_key', 'reveal_artifact', 'reveal_logs_dir', 'room_activity',
    'room_locality', 'room_message_snapshot', 'room_messages', 'room_org', 'room_participants', 'room_peers',
    'room_plan', 'room_send', 'room_task_create', 'room_task_edit', 'room_task_remove',
    'room_task_set_status', 'room_task_take', 'rooms', 'runtime_defaults', 'runtime_gauges', 'runtime_models',
    'runtime_permissions', 'runtime_settings', 'save_runtime_template', 'send', 'set_active_chat',
    'set_analytics_enabled', 'set_daemon_autostart', 'set_default_agent', 'set_desktop_update_ring',
    'set_diagram', 'set_diagram_from_path', 'set_discoverable', 'set_experiment', 'set_inbox_item_state',
    'set_log_level', 'set_notification_preferences', 'set_operator_instructions', 'set_plan',
    'set_provider_integration', 'set_room_activity', 'set_room_org', 'set_runtime_defaults',
    'set_runtime_settings', 'set_share_cost', 'set_share_room_titles', 'set_window_attention',
    'set_window_background', 'set_work_items', 'sign_in', 'sign_out_account', 'start_chat', 'start_daemon',
    'start_logs', 'stop_logs', 'stop_peer', 'test_runtime', 'track_analytics_event', 'uninstall_cli',
    'update_check', 'update_status', 'usage_active_block', 'usage_report', 'usage_sessions', 'whoami',
    'work_item_history',
  ]);
  return function (message) {
    if (message === null || typeof message !== 'object') {
      throw new Error('isolation: rejected non-object IPC message');
    }
    const cmd = message.cmd;
    if (typeof cmd === 'string' && !cmd.startsWith('plugin:') && !ALLOWED_COMMANDS.has(cmd)) {
      throw new Error('isolation: command not allow-listed: ' + cmd);
    }
    return message;
  };
})();
