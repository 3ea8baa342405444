// The command table the desktop runs, built from the one list of families
// that start-up uses: every command of the catalogue the page's bindings come
// from, each exactly once and of its handler kind, and each callable through
// the isolation frame.
#include "command_families.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zel/desktop/catalogue/catalogue.hpp"
#include "zel/desktop/context/assets.hpp"

namespace zel::desktop {
namespace {

// Every front-end command, by handler kind.
const std::set<std::string_view> kSync = {
    "app_version",
    "desktop_update_eligibility",
    "desktop_update_ring",
    "set_window_background",
};
const std::set<std::string_view> kArgless = {
    "artifacts_root",         "cli_version",
    "copilot_status",         "daemon_autostart_status",
    "desktop_update_prepare", "install_copilot_integration",
};
const std::set<std::string_view> kAsync = {
    "analytics_status",
    "export_local_analytics",
    "repair_local_analytics",
    "report_error",
    "set_analytics_enabled",
    "track_analytics_event",
    "account_room_snapshot",
    "accounts",
    "ack",
    "activity_list",
    "add_account",
    "add_participant",
    "add_room_participant",
    "archive_peer",
    "archives",
    "artifact_delete",
    "artifact_get",
    "artifact_list",
    "artifact_preview",
    "artifact_set_thumb",
    "artifact_store",
    "cancel_sign_in",
    "chat_history",
    "chats",
    "clear_plan",
    "clear_runtime_permission_rules",
    "cli_resolution",
    "compact_runtime_session",
    "complete_integration_picker",
    "connection_status",
    "contact_remove",
    "contact_request_create",
    "contact_request_respond",
    "contact_resolve",
    "contacts",
    "contacts_overview",
    "create_room",
    "daemon_health",
    "dashboard_stats",
    "decide_runtime_permission",
    "default_agent",
    "delete_account",
    "delete_local_account_data",
    "delete_room",
    "deployment_status",
    "desktop_update_check",
    "desktop_update_install",
    "detach_session",
    "disable_runtime_template",
    "docker_sandbox_support",
    "ensure_peer",
    "get_room_board",
    "inbox",
    "install_claude_plugin",
    "install_cli",
    "install_statusline",
    "integration_setup_status",
    "interrupt_runtime_turn",
    "kickoff_work",
    "list_discovered",
    "list_experiments",
    "list_peers",
    "list_room_work_lanes",
    "list_sessions",
    "list_work_items",
    "log_config",
    "managed_settings_status",
    "notification_preferences",
    "open_artifact",
    "open_in_orvo",
    "operator_instructions",
    "participants",
    "peer_status",
    "peers",
    "plan_focus",
    "plan_status",
    "plan_unfocus",
    "purge_archive",
    "read_log",
    "read_operator_briefing_file",
    "refresh_account_rooms",
    "refresh_plan",
    "refresh_room_messages",
    "reload_daemon_autostart",
    "remove_participant",
    "remove_room_participant",
    "replace_agent_api_key",
    "reply",
    "reset_runtime_sandbox",
    "resolve_claude_plugin_installer",
    "resolve_inbox_attention",
    "restart_peer",
    "restart_session",
    "retry_integration_setup",
    "reveal_agent_api_key",
    "reveal_artifact",
    "reveal_logs_dir",
    "room_activity",
    "room_locality",
    "room_message_snapshot",
    "room_messages",
    "room_org",
    "room_participants",
    "room_peers",
    "room_plan",
    "room_send",
    "room_task_create",
    "room_task_edit",
    "room_task_remove",
    "room_task_set_status",
    "room_task_take",
    "rooms",
    "runtime_defaults",
    "runtime_gauges",
    "runtime_models",
    "runtime_permissions",
    "runtime_settings",
    "save_runtime_template",
    "send",
    "set_active_chat",
    "set_daemon_autostart",
    "set_default_agent",
    "set_desktop_update_ring",
    "set_diagram",
    "set_diagram_from_path",
    "set_discoverable",
    "set_experiment",
    "set_inbox_item_state",
    "set_log_level",
    "set_notification_preferences",
    "set_operator_instructions",
    "set_plan",
    "set_provider_integration",
    "set_room_activity",
    "set_room_org",
    "set_runtime_defaults",
    "set_runtime_settings",
    "set_share_cost",
    "set_share_room_titles",
    "set_window_attention",
    "set_work_items",
    "sign_in",
    "sign_out_account",
    "start_chat",
    "start_daemon",
    "start_logs",
    "stop_logs",
    "stop_peer",
    "test_runtime",
    "uninstall_cli",
    "update_check",
    "update_status",
    "usage_active_block",
    "usage_report",
    "usage_sessions",
    "whoami",
    "work_item_history",
};

CommandTable desktop_table() {
  auto table = CommandTable::build(desktop_command_families({}));
  EXPECT_TRUE(table) << table.error();
  return table ? std::move(*table) : *CommandTable::build({});
}

TEST(DesktopCommands, TheTableHoldsEveryCommandOfTheCatalogueOnceAndOfItsKind) {
  // The kinds cover exactly the commands of the catalogue the bindings come from.
  json::TypeCollection tc;
  std::set<std::string> catalogue, kinds;
  for (const auto& command : command_descriptions(tc))
    catalogue.insert(command.name);
  for (const auto* group : {&kSync, &kArgless, &kAsync})
    for (auto name : *group)
      kinds.emplace(name);
  EXPECT_EQ(kinds, catalogue);

  // Once each: the families give one entry per command of the catalogue, and
  // the table, which refuses a name given twice, is built from them.
  std::size_t entries = 0;
  for (const auto& family : desktop_command_families({}))
    entries += family.entries.size();
  EXPECT_EQ(entries, catalogue.size());
  const CommandTable table = desktop_table();
  std::set<std::string_view> registered;
  for (auto name : table.names())
    registered.insert(name);
  EXPECT_EQ(registered.size(), catalogue.size());
  for (const auto* group : {&kSync, &kArgless, &kAsync})
    for (auto name : *group) {
      const CommandEntry* entry = table.find(name);
      ASSERT_NE(entry, nullptr) << name << " is not in the table";
      const HandlerKind expected = group == &kSync      ? HandlerKind::Sync
                                   : group == &kArgless ? HandlerKind::ArglessAsync
                                                        : HandlerKind::Async;
      EXPECT_EQ(entry->kind, expected) << name;
      EXPECT_EQ(entry->kind == HandlerKind::Sync, entry->sync != nullptr) << name;
      registered.erase(name);
    }
  EXPECT_TRUE(registered.empty()) << "commands in the table that are no front-end command: "
                                  << registered.size();
}

// A command the desktop runs must be callable through the isolation frame:
// each is on the frame's allow-list, as embedded.
TEST(DesktopCommands, EveryCommandIsOnTheIsolationFramesAllowList) {
  auto hook = lookup_asset(isolation_assets(), "/index.js");
  ASSERT_TRUE(hook) << hook.error();
  const auto begin = hook->find("new Set([");
  ASSERT_NE(begin, std::string::npos);
  const std::string list = hook->substr(begin, hook->find("]);", begin) - begin);
  for (auto command : desktop_table().names())
    EXPECT_NE(list.find("'" + std::string(command) + "'"), std::string::npos)
        << command << " is registered but not allow-listed";
}

} // namespace
} // namespace zel::desktop
