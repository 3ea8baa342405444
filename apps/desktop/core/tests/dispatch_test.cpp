#include "core_fixture.hpp"

#include <algorithm>
#include <set>

#include "zel/desktop/catalogue/catalogue.hpp"
#include "zel/desktop/base/config_dir.hpp"
#include "zel/version.hpp"

namespace zel::desktop::testing {
namespace {

// Every front-end command, by handler kind.
const std::set<std::string_view> kSync = {
    "app_version", "desktop_update_eligibility", "desktop_update_ring", "set_window_background",
};
const std::set<std::string_view> kArgless = {
    "artifacts_root",          "cli_version", "copilot_status", "daemon_autostart_status",
    "desktop_update_prepare", "install_copilot_integration",
};
const std::set<std::string_view> kAsync = {
    "analytics_status", "export_local_analytics", "repair_local_analytics", "report_error",
    "set_analytics_enabled", "track_analytics_event",
    "account_room_snapshot", "accounts", "ack", "activity_list", "add_account", "add_participant",
    "add_room_participant", "archive_peer", "archives", "artifact_delete", "artifact_get", "artifact_list",
    "artifact_preview", "artifact_set_thumb", "artifact_store", "cancel_sign_in", "chat_history", "chats",
    "clear_plan", "clear_runtime_permission_rules", "cli_resolution", "compact_runtime_session",
    "complete_integration_picker", "connection_status", "contact_remove", "contact_request_create",
    "contact_request_respond", "contact_resolve", "contacts", "contacts_overview", "create_room", "daemon_health",
    "dashboard_stats", "decide_runtime_permission", "default_agent", "delete_account", "delete_local_account_data",
    "delete_room", "deployment_status", "desktop_update_check", "desktop_update_install", "detach_session",
    "disable_runtime_template", "docker_sandbox_support", "ensure_peer", "get_room_board", "inbox",
    "install_claude_plugin", "install_cli", "install_statusline", "integration_setup_status",
    "interrupt_runtime_turn", "kickoff_work", "list_discovered", "list_experiments", "list_peers",
    "list_room_work_lanes", "list_sessions", "list_work_items", "log_config", "managed_settings_status",
    "notification_preferences", "open_artifact", "open_in_orvo", "operator_instructions", "participants",
    "peer_status", "peers", "plan_focus", "plan_status", "plan_unfocus", "purge_archive", "read_log",
    "read_operator_briefing_file", "refresh_account_rooms", "refresh_plan", "refresh_room_messages",
    "reload_daemon_autostart", "remove_participant", "remove_room_participant", "replace_agent_api_key", "reply",
    "reset_runtime_sandbox", "resolve_claude_plugin_installer", "resolve_inbox_attention", "restart_peer",
    "restart_session", "retry_integration_setup", "reveal_agent_api_key", "reveal_artifact", "reveal_logs_dir",
    "room_activity", "room_locality", "room_message_snapshot", "room_messages", "room_org", "room_participants",
    "room_peers", "room_plan", "room_send", "room_task_create", "room_task_edit", "room_task_remove",
    "room_task_set_status", "room_task_take", "rooms", "runtime_defaults", "runtime_gauges", "runtime_models",
    "runtime_permissions", "runtime_settings", "save_runtime_template", "send", "set_active_chat",
    "set_daemon_autostart", "set_default_agent", "set_desktop_update_ring", "set_diagram", "set_diagram_from_path",
    "set_discoverable", "set_experiment", "set_inbox_item_state", "set_log_level", "set_notification_preferences",
    "set_operator_instructions", "set_plan", "set_provider_integration", "set_room_activity", "set_room_org",
    "set_runtime_defaults", "set_runtime_settings", "set_share_cost", "set_share_room_titles",
    "set_window_attention", "set_work_items", "sign_in", "sign_out_account", "start_chat", "start_daemon",
    "start_logs", "stop_logs", "stop_peer", "test_runtime", "uninstall_cli", "update_check", "update_status",
    "usage_active_block", "usage_report", "usage_sessions", "whoami", "work_item_history",
};

TEST(CommandTable, RegisteredCommandsAreFrontEndCommandsOfTheirKind) {
  // The kinds cover exactly the commands of the catalogue the bindings come from.
  json::TypeCollection tc;
  std::set<std::string> catalogue, kinds;
  for (const auto& command : command_descriptions(tc)) catalogue.insert(command.name);
  for (const auto* group : {&kSync, &kArgless, &kAsync})
    for (auto name : *group) kinds.emplace(name);
  ASSERT_EQ(kinds.size(), 167u);
  EXPECT_EQ(kinds, catalogue);

  std::vector<std::string> missing;
  std::set<std::string_view> registered;
  for (auto name : CommandTable::registered().names()) registered.insert(name);
  for (const auto* group : {&kSync, &kArgless, &kAsync})
    for (auto name : *group) {
      const CommandEntry* entry = CommandTable::registered().find(name);
      if (!entry) {
        missing.emplace_back(name);
        continue;
      }
      const HandlerKind expected = group == &kSync      ? HandlerKind::Sync
                                   : group == &kArgless ? HandlerKind::ArglessAsync
                                                        : HandlerKind::Async;
      EXPECT_EQ(entry->kind, expected) << name;
      EXPECT_EQ(entry->kind == HandlerKind::Sync, entry->sync != nullptr) << name;
      registered.erase(name);
    }
  EXPECT_TRUE(registered.empty()) << "registered names that are no front-end command: " << registered.size();
  // Until every command family has landed, this lists what is still missing.
  std::string list;
  for (const auto& name : missing) list += " " + name;
  std::printf("commands not registered yet (%zu of 167):%s\n", missing.size(), list.c_str());
}

TEST(CommandTable, MatchesWholeNamesOfThreeToThirtyOneBytes) {
  auto noop = +[](Core&, Invoke&) {};
  const CommandEntry entries[] = {sync_command("ack", noop), sync_command("send", noop),
                                  sync_command("resolve_claude_plugin_installer", noop)};
  CommandTable table(entries);
  EXPECT_NE(table.find("ack"), nullptr);
  EXPECT_NE(table.find("send"), nullptr);
  EXPECT_NE(table.find("resolve_claude_plugin_installer"), nullptr);
  for (std::string_view name : {"Send", "send ", "sen", "", "ac", "ACK", "resolve_claude_plugin_installe",
                                "resolve_claude_plugin_installerX"})
    EXPECT_EQ(table.find(name), nullptr) << name;
  EXPECT_EQ(table.find(std::string_view("send\0", 5)), nullptr);
  EXPECT_EQ(table.find(std::string(40, 'a')), nullptr);
}

TEST_F(CoreTest, UnknownNamesAreRejectedWithTheNameAsSent) {
  for (std::string name : std::vector<std::string>{"Send", "send ", "sen", "", "no_such_command", std::string(64, 'x'), "plugin:x|y"})
    EXPECT_EQ(call(name), rejected(json_string("Command " + name + " not found")));
}

TEST_F(CoreTest, ArtifactsRootIsTheStoreFolderOfTheConfigurationDirectory) {
  const std::string expected = json_string((resolve_config_dir() / "cfg" / "artifacts").string());
  EXPECT_EQ(call("artifacts_root"), resolved(expected));
  EXPECT_EQ(call("artifacts_root", "\x01 not json"), resolved(expected));
}

TEST_F(CoreTest, AppVersionAnswersTheBuildVersionAndIgnoresArguments) {
  const std::string expected = json_string(build_version());
  EXPECT_EQ(call("app_version"), resolved(expected));
  EXPECT_EQ(call("app_version", R"({"x":1})"), resolved(expected));
  EXPECT_EQ(call("app_version", "not json"), resolved(expected));
}

TEST_F(CoreTest, SetWindowBackgroundColoursWindowWebviewAndTheme) {
  EXPECT_EQ(call("set_window_background", R"({"dark":true})"), resolved("null"));
  auto& main = windows.windows["main"];
  EXPECT_EQ(main.background, (Rgba{28, 33, 38, 255}));
  EXPECT_EQ(main.webview_background, (Rgba{28, 33, 38, 255}));
  EXPECT_EQ(main.theme, Theme::Dark);

  EXPECT_EQ(call("set_window_background", R"({"dark":false})"), resolved("null"));
  EXPECT_EQ(main.background, (Rgba{246, 248, 250, 255}));
  EXPECT_EQ(main.webview_background, (Rgba{246, 248, 250, 255}));
  EXPECT_EQ(main.theme, Theme::Light);
}

TEST_F(CoreTest, SetWindowBackgroundInputErrorsChangeNothing) {
  EXPECT_EQ(call("set_window_background", "{}"),
            rejected(json_string("invalid args `dark` for command `set_window_background`: command "
                                 "set_window_background missing required key dark")));
  EXPECT_EQ(call("set_window_background", R"({"dark":"true"})"),
            rejected(json_string("invalid args `dark` for command `set_window_background`: invalid type: "
                                 "string \"true\", expected a boolean")));
  EXPECT_EQ(call("set_window_background", "\x01raw"),
            rejected(json_string("invalid args `dark` for command `set_window_background`: command "
                                 "set_window_background expected a value for key dark but the IPC call used a "
                                 "bytes payload")));
  EXPECT_FALSE(windows.windows["main"].background);
}

TEST_F(CoreTest, SetWindowBackgroundStopsAtTheFirstRefusedStep) {
  windows.refuse = "webview";
  EXPECT_EQ(call("set_window_background", R"({"dark":true})"),
            rejected(R"({"kind":"Internal","message":"refused webview"})"));
  EXPECT_TRUE(windows.windows["main"].background);
  EXPECT_FALSE(windows.windows["main"].theme);
}

TEST_F(CoreTest, CommandsNeedingTheStateAreRefusedUntilItIsRegistered) {
  EXPECT_EQ(call("connection_status"), rejected(json_string(state_error_text("connection_status"))));
  manage_state();
  EXPECT_EQ(call("connection_status"), resolved(R"({"state":"Connecting"})"));
}

// While the start-up is still to register the state, a command waits for it
// (to the start-up's bound) instead of failing.
TEST_F(CoreTest, CommandsWaitForTheStateTheStartUpIsToRegisterUpToItsBound) {
  core.expect_state(std::chrono::seconds(10));
  auto [early, early_reply] = make_invoke("connection_status");
  core.invoke(std::move(early));
  EXPECT_EQ(early_reply.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  manage_state();
  EXPECT_EQ(await_outcome(early_reply), resolved(R"({"state":"Connecting"})"));

  Core late{runtime, events, &windows};
  late.expect_state(std::chrono::milliseconds(150));
  const auto asked = std::chrono::steady_clock::now();
  auto [never, never_reply] = make_invoke("connection_status");
  late.invoke(std::move(never));
  EXPECT_EQ(await_outcome(never_reply), rejected(json_string(state_error_text("connection_status"))));
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150));
}

TEST_F(CoreTest, TheStateIsRegisteredOnce) {
  auto first = manage_state();
  auto second = std::make_shared<AppState>(first->client);
  EXPECT_FALSE(core.manage(second));
  EXPECT_EQ(core.state(), first);
}

TEST_F(CoreTest, ConnectionStatusReadsTheLatestPublishedValue) {
  auto state = manage_state();
  state->conn_status.send(ipc::ConnOnline{"1.2.3", 6, true});
  EXPECT_EQ(call("connection_status"),
            resolved(R"({"state":"Online","version":"1.2.3","wire":6,"codex_disposition_tools":true})"));
}

// Commands of a test table: an argument-less task, a task that echoes an
// argument, and one that answers late.
boost::asio::awaitable<void> echo_task(Core&, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto text = Args(call.args_json).get<std::string>("echo", "text");
  if (!text) {
    reply.reject_text(text.error());
    co_return;
  }
  resolve_value(reply, *text);
}
boost::asio::awaitable<void> argless_task(Core&, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  resolve_value(reply, call.command + "|" + call.args_json + "|" + call.window_label);
  co_return;
}

TEST_F(CoreTest, AsyncTasksReadTheirArgumentsAfterDispatchReturns) {
  const CommandEntry entries[] = {async_command("echo", echo_task), argless_command("bare", argless_task)};
  CommandTable table(entries);
  Core test_core(runtime, events, &windows, table);

  auto [missing, missing_reply] = make_invoke("echo", "{}");
  EXPECT_TRUE(test_core.dispatch(missing));  // handled, even though `text` is absent
  EXPECT_EQ(await_outcome(missing_reply),
            rejected(json_string("invalid args `text` for command `echo`: command echo missing required key text")));

  auto [bare, bare_reply] = make_invoke("bare", R"({"ignored":true})", "room-1");
  EXPECT_TRUE(test_core.dispatch(bare));
  EXPECT_EQ(await_outcome(bare_reply), resolved(R"("||")"));

  // Many calls of one command run side by side; each gets its own reply.
  std::vector<std::future<Outcome>> replies;
  for (int i = 0; i < 200; ++i) {
    auto [call, reply] = make_invoke("echo", R"({"text":")" + std::to_string(i) + R"("})");
    test_core.invoke(std::move(call));
    replies.push_back(std::move(reply));
  }
  for (int i = 0; i < 200; ++i) EXPECT_EQ(await_outcome(replies[i]), resolved(json_string(std::to_string(i))));
}

TEST_F(CoreTest, AnOversizedArgumentObjectIsReadOrRefusedWithoutHarm) {
  const CommandEntry entries[] = {async_command("echo", echo_task)};
  CommandTable table(entries);
  Core test_core(runtime, events, &windows, table);
  auto huge = std::string(R"({"text":")") + std::string(16 << 20, 'a') + R"("})";
  auto [big, big_reply] = make_invoke("echo", huge);
  test_core.invoke(std::move(big));
  auto outcome = await_outcome(big_reply);
  EXPECT_TRUE(outcome.resolved);
  EXPECT_EQ(outcome.json.size(), (16u << 20) + 2);

  auto deep = std::string(100000, '[');
  auto [nested, nested_reply] = make_invoke("echo", deep);
  test_core.invoke(std::move(nested));
  EXPECT_FALSE(await_outcome(nested_reply).resolved);
}

TEST(ReplyHandle, OnlyTheFirstReplyIsSentAndAReplyToAGonePageIsHarmless) {
  int resolves = 0, rejects = 0;
  ReplyHandle reply(Reply{[&](std::string) { ++resolves; }, [&](std::string) { ++rejects; }});
  reply.resolve("1");
  reply.reject("2");
  reply.resolve("3");
  EXPECT_EQ(resolves, 1);
  EXPECT_EQ(rejects, 0);
  ReplyHandle gone(Reply{});  // the shell left both callbacks empty
  gone.resolve("null");
  EXPECT_TRUE(gone.replied());
}

TEST(ReplyShapes, ValueOrErrorAndValueOrText) {
  std::vector<Outcome> seen;
  auto handle = [&] {
    return ReplyHandle(Reply{[&](std::string j) { seen.push_back(resolved(j)); },
                             [&](std::string j) { seen.push_back(rejected(j)); }});
  };
  auto a = handle();
  reply_ipc(a, std::expected<void, ipc::IpcError>(std::unexpected(ipc::IpcError::not_found())));
  auto b = handle();
  reply_ipc(b, std::expected<std::string, ipc::IpcError>("x\"y"));
  auto c = handle();
  reply_text(c, std::expected<bool, std::string>(std::unexpected("analytics policy is unavailable")));
  auto d = handle();
  reply_text(d, std::expected<void, std::string>());
  EXPECT_EQ(seen, (std::vector<Outcome>{rejected(R"({"kind":"NotFound"})"), resolved(R"("x\"y")"),
                                        rejected(R"("analytics policy is unavailable")"), resolved("null")}));
}

}  // namespace
}  // namespace zel::desktop::testing
