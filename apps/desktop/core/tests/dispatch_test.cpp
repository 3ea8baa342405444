/*
 * Checks how commands are looked up, dispatched and answered. The table tests build it from
 * entries on the stack and look names up directly. The fixture's tests send a call by name with
 * its raw argument text and compare the outcome, resolved or rejected, with the exact JSON of the
 * reply. A command that reads the application state answers once manage_state() has registered it
 * on the core, and waits for it where expect_state() came first. Asynchronous commands answer
 * through futures, which the tests await. The last tests drive a reply handle with plain callbacks
 * and no core.
 */
#include "core_fixture.hpp"

#include "zel/desktop/base/config_dir.hpp"
#include "zel/json/writer.hpp"
#include "zel/version.hpp"

namespace zel::desktop::testing {
namespace {

// A table of `entries` alone.
CommandTable table_of(std::span<const CommandEntry> entries) {
  auto table = CommandTable::build({{entries, {}}});
  // A failed expectation does not end the function, so the next line still has to return
  // something: an empty table. The error is read only when the check fails.
  EXPECT_TRUE(table) << table.error();
  return table ? std::move(*table) : *CommandTable::build({});
}

TEST(CommandTable, MatchesWholeNamesOfThreeToThirtyOneBytes) {
  // The unary plus turns the captureless lambda into a plain function pointer.
  auto noop = +[](Core&, Invoke&) {};
  // The names sit on both bounds: `ack` has 3 bytes and `resolve_claude_plugin_installer` has 31.
  // The array is declared before the table, which is handed just a span over it, so it outlives
  // the table.
  const CommandEntry entries[] = {sync_command("ack", noop), sync_command("send", noop),
                                  sync_command("resolve_claude_plugin_installer", noop)};
  const CommandTable table = table_of(entries);
  EXPECT_NE(table.find("ack"), nullptr);
  EXPECT_NE(table.find("send"), nullptr);
  EXPECT_NE(table.find("resolve_claude_plugin_installer"), nullptr);
  // Near misses: another case, a trailing space, a prefix, nothing at all, and the longest name
  // one byte short (30) and one byte over (32).
  for (std::string_view name : {"Send", "send ", "sen", "", "ac", "ACK", "resolve_claude_plugin_installe",
                                "resolve_claude_plugin_installerX"})
    EXPECT_EQ(table.find(name), nullptr) << name;
  // The explicit length keeps the NUL in the view. Without it the view would end at the NUL and
  // match `send`.
  EXPECT_EQ(table.find(std::string_view("send\0", 5)), nullptr);
  EXPECT_EQ(table.find(std::string(40, 'a')), nullptr);
}

// A name given twice, a name no call could match, or two contexts of one type
// would leave a command or a context shadowed: such a table is not built.
TEST(CommandTable, IsNotBuiltOverAShadowedCommandOrContext) {
  auto noop = +[](Core&, Invoke&) {};
  const CommandEntry family[] = {sync_command("ack", noop), sync_command("send", noop)};
  const CommandEntry other[] = {sync_command("reply", noop)};
  const CommandEntry send_again[] = {sync_command("send", noop)};
  const CommandEntry ack_twice[] = {sync_command("ack", noop), sync_command("ack", noop)};
  // One byte outside each bound: 2 bytes here and 32 in the next name.
  const CommandEntry too_short[] = {sync_command("ac", noop)};
  const CommandEntry too_long[] = {sync_command("resolve_claude_plugin_installer_", noop)};
  // Folds both outcomes into one string, so that a table built by mistake shows up as "built" in
  // the failure message.
  auto refusal = [](std::vector<CommandFamily> families) {
    auto table = CommandTable::build(std::move(families));
    return table ? std::string("built") : table.error();
  };
  // The first duplicate spans two families, the second lies within one; both are refused with the
  // same wording.
  EXPECT_EQ(refusal({{family, {}}, {send_again, {}}}), "the command `send` is given twice");
  EXPECT_EQ(refusal({{ack_twice, {}}}), "the command `ack` is given twice");
  EXPECT_EQ(refusal({{too_short, {}}}), "the command name `ac` is not of 3 to 31 bytes");
  EXPECT_EQ(refusal({{too_long, {}}}),
            "the command name `resolve_claude_plugin_installer_` is not of 3 to 31 bytes");
  // The 50 bytes compared end with the opening parenthesis; what the message puts after it is left
  // open.
  EXPECT_EQ(refusal({{family, std::string("a")}, {other, std::string("b")}}).substr(0, 50),
            "two command families bring a context of one type (");
  // Contexts of two types, a string and an int, live side by side.
  EXPECT_EQ(refusal({{family, std::string("a")}, {other, 7}}), "built");
  EXPECT_EQ(refusal(core_command_families()), "built");
  auto twice = core_command_families();
  // A copy of the last family repeats whatever that family brings. The check asks just for a
  // refusal, since its text depends on the real command list.
  twice.push_back(twice.back());
  EXPECT_NE(refusal(std::move(twice)), "built");
}

// A family's context reaches its handlers through the core; a context no
// family brought reads as its default.
TEST(CommandTable, TheCoreHandsOutEachFamilysContext) {
  auto noop = +[](Core&, Invoke&) {};
  const CommandEntry family[] = {sync_command("ack", noop)};
  auto table = CommandTable::build({{family, std::chrono::milliseconds(250)}});
  ASSERT_TRUE(table) << table.error();
  Runtime runtime{1, 1};
  RecordingEvents events;
  // No windows are given: this test reads contexts and looks a name up, and runs no command.
  Core core(runtime, events, nullptr, std::move(*table));
  EXPECT_EQ(core.family_context<std::chrono::milliseconds>(), std::chrono::milliseconds(250));
  EXPECT_EQ(core.family_context<std::string>(), "");
  EXPECT_NE(core.commands().find("ack"), nullptr);
}

TEST_F(CoreTest, UnknownNamesAreRejectedWithTheNameAsSent) {
  // The empty name gives "Command  not found" with two spaces, and the name of 64 bytes comes back
  // whole although no table could hold it.
  for (std::string name : std::vector<std::string>{"Send", "send ", "sen", "", "no_such_command",
                                                   std::string(64, 'x'), "plugin:x|y"})
    EXPECT_EQ(call(name), rejected(json::quoted("Command " + name + " not found")));
}

TEST_F(CoreTest, ArtifactsRootIsTheStoreFolderOfTheConfigurationDirectory) {
  const std::string expected = json::quoted((resolve_config_dir() / "cfg" / "artifacts").string());
  EXPECT_EQ(call("artifacts_root"), resolved(expected));
  // Text that is not JSON changes nothing, because the command does not read its arguments.
  EXPECT_EQ(call("artifacts_root", "\x01 not json"), resolved(expected));
}

TEST_F(CoreTest, AppVersionAnswersTheBuildVersionAndIgnoresArguments) {
  const std::string expected = json::quoted(build_version());
  EXPECT_EQ(call("app_version"), resolved(expected));
  EXPECT_EQ(call("app_version", R"({"x":1})"), resolved(expected));
  EXPECT_EQ(call("app_version", "not json"), resolved(expected));
}

TEST_F(CoreTest, SetWindowBackgroundColoursWindowWebviewAndTheme) {
  EXPECT_EQ(call("set_window_background", R"({"dark":true})"), resolved("null"));
  // The reference stays on the same recorded window, so the second half of the test reads what the
  // second call left there.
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
            rejected(json::quoted("invalid args `dark` for command `set_window_background`: command "
                                  "set_window_background missing required key dark")));
  EXPECT_EQ(call("set_window_background", R"({"dark":"true"})"),
            rejected(json::quoted("invalid args `dark` for command `set_window_background`: invalid type: "
                                  "string \"true\", expected a boolean")));
  // The leading \x01 byte makes this a bytes payload, as the expected text says. The escape ends
  // before `r`, which is not a hex digit.
  EXPECT_EQ(
      call("set_window_background", "\x01raw"),
      rejected(json::quoted("invalid args `dark` for command `set_window_background`: command "
                            "set_window_background expected a value for key dark but the IPC call used a "
                            "bytes payload")));
  // The arguments are read before the first window step, so a refused call leaves the background
  // unset.
  EXPECT_FALSE(windows.windows["main"].background);
}

TEST_F(CoreTest, SetWindowBackgroundStopsAtTheFirstRefusedStep) {
  // The steps run in the order background, webview, theme. Refusing the middle one shows both
  // sides: the background already set stays, with no roll back, and the theme is not reached. The
  // error is a JSON object with a kind, not a quoted text.
  windows.refuse = "webview";
  EXPECT_EQ(call("set_window_background", R"({"dark":true})"),
            rejected(R"({"kind":"Internal","message":"refused webview"})"));
  EXPECT_TRUE(windows.windows["main"].background);
  EXPECT_FALSE(windows.windows["main"].theme);
}

TEST_F(CoreTest, CommandsNeedingTheStateAreRefusedUntilItIsRegistered) {
  EXPECT_EQ(call("connection_status"), rejected(json::quoted(state_error_text("connection_status"))));
  manage_state();
  // Connecting is the status a newly registered state starts with.
  EXPECT_EQ(call("connection_status"), resolved(R"({"state":"Connecting"})"));
}

// While the start-up is still to register the state, a command waits for it
// (to the start-up's bound) instead of failing.
TEST_F(CoreTest, CommandsWaitForTheStateTheStartUpIsToRegisterUpToItsBound) {
  core.expect_state(std::chrono::seconds(10));
  auto [early, early_reply] = make_invoke("connection_status");
  core.invoke(std::move(early));
  // A timeout here is the wanted result: after 200 ms the call is neither refused nor answered,
  // well inside the bound of 10 seconds.
  EXPECT_EQ(early_reply.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  manage_state();
  EXPECT_EQ(await_outcome(early_reply), resolved(R"({"state":"Connecting"})"));

  // A second core with no state of its own; registering one on the fixture's core does not reach
  // it, so its wait runs to the bound of 150 ms.
  Core late{runtime, events, &windows, command_table()};
  late.expect_state(std::chrono::milliseconds(150));
  // Taken before the call is made, so the time measured covers the whole wait.
  const auto asked = std::chrono::steady_clock::now();
  auto [never, never_reply] = make_invoke("connection_status");
  late.invoke(std::move(never));
  EXPECT_EQ(await_outcome(never_reply), rejected(json::quoted(state_error_text("connection_status"))));
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150));
}

TEST_F(CoreTest, TheStateIsRegisteredOnce) {
  auto first = manage_state();
  // A different object over the same client, so that the comparison below tells by pointer which
  // of the two the core holds.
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
  // The call is a parameter by value, so the coroutine's frame owns it and its argument text is
  // still there when the task runs after dispatch has returned.
  ReplyHandle reply(std::move(call.reply));
  auto text = Args(call.args_json).get<std::string>("echo", "text");
  if (!text) {
    reply.reject_text(text.error());
    co_return;
  }
  resolve_value(reply, *text);
}
// Answers with the command, the arguments and the window label joined by bars, so that the test
// sees which of them reached the task.
boost::asio::awaitable<void> argless_task(Core&, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  resolve_value(reply, call.command + "|" + call.args_json + "|" + call.window_label);
  co_return;
}

TEST_F(CoreTest, AsyncTasksReadTheirArgumentsAfterDispatchReturns) {
  const CommandEntry entries[] = {async_command("echo", echo_task), argless_command("bare", argless_task)};
  Core test_core(runtime, events, &windows, table_of(entries));

  auto [missing, missing_reply] = make_invoke("echo", "{}");
  EXPECT_TRUE(test_core.dispatch(missing)); // handled, even though `text` is absent
  EXPECT_EQ(await_outcome(missing_reply),
            rejected(json::quoted(
                "invalid args `text` for command `echo`: command echo missing required key text")));

  auto [bare, bare_reply] = make_invoke("bare", R"({"ignored":true})", "room-1");
  EXPECT_TRUE(test_core.dispatch(bare));
  // Just the two bars come back: an argument-less command's task gets the name, the arguments and
  // the label empty, even though the call was sent with them.
  EXPECT_EQ(await_outcome(bare_reply), resolved(R"("||")"));

  // Many calls of one command run side by side; each gets its own reply.
  std::vector<std::future<Outcome>> replies;
  // The 200 calls are started before the first is awaited. Each carries its index as its text, so
  // a reply handed to the wrong call would show as a wrong number.
  for (int i = 0; i < 200; ++i) {
    auto [call, reply] = make_invoke("echo", R"({"text":")" + std::to_string(i) + R"("})");
    test_core.invoke(std::move(call));
    replies.push_back(std::move(reply));
  }
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(await_outcome(replies[i]), resolved(json::quoted(std::to_string(i))));
}

TEST_F(CoreTest, AnOversizedArgumentObjectIsReadOrRefusedWithoutHarm) {
  const CommandEntry entries[] = {async_command("echo", echo_task)};
  Core test_core(runtime, events, &windows, table_of(entries));
  auto huge = std::string(R"({"text":")") + std::string(16 << 20, 'a') + R"("})";
  auto [big, big_reply] = make_invoke("echo", huge);
  test_core.invoke(std::move(big));
  auto outcome = await_outcome(big_reply);
  EXPECT_TRUE(outcome.resolved);
  // 16 << 20 is 16777216 letters, none of which needs escaping, and the reply adds two quotes:
  // 16777218 bytes.
  EXPECT_EQ(outcome.json.size(), (16u << 20) + 2);

  // 100000 opening brackets and no closing one. A parser that went down one call per bracket
  // without a limit could exhaust the stack, so this has to end as an ordinary refusal.
  auto deep = std::string(100000, '[');
  auto [nested, nested_reply] = make_invoke("echo", deep);
  test_core.invoke(std::move(nested));
  EXPECT_FALSE(await_outcome(nested_reply).resolved);
}

TEST(ReplyHandle, OnlyTheFirstReplyIsSentAndAReplyToAGonePageIsHarmless) {
  int resolves = 0, rejects = 0;
  ReplyHandle reply(Reply{[&](std::string) { ++resolves; }, [&](std::string) { ++rejects; }});
  // The first answer settles the handle; the reject and the second resolve after it reach neither
  // callback.
  reply.resolve("1");
  reply.reject("2");
  reply.resolve("3");
  EXPECT_EQ(resolves, 1);
  EXPECT_EQ(rejects, 0);
  ReplyHandle gone(Reply{}); // the shell left both callbacks empty
  // There is no callback to call, yet the handle counts as replied.
  gone.resolve("null");
  EXPECT_TRUE(gone.replied());
}

TEST(ReplyShapes, ValueOrErrorAndValueOrText) {
  std::vector<Outcome> seen;
  // Makes handles that write into one list, each outcome marked by the callback that was called,
  // so the list also records the order of the replies.
  auto handle = [&] {
    return ReplyHandle(Reply{[&](std::string j) { seen.push_back(resolved(j)); },
                             [&](std::string j) { seen.push_back(rejected(j)); }});
  };
  auto a = handle();
  // An ipc error goes out as an object with its kind, while a text error, as for `c`, goes out as
  // a JSON string. Success without a value is `null` in the last case.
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

} // namespace
} // namespace zel::desktop::testing
