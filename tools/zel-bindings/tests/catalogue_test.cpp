// The command catalogue: order, arguments, results and the types it registers.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zel/desktop/catalogue/catalogue.hpp"
#include "zel/json/registry.hpp"
#include "zel/testing/description_lookup.hpp"

namespace {

using zel::desktop::FunctionDescription;
using zel::json::DataType;
using zel::json::Primitive;
using zel::json::RefMode;
using zel::json::TypeCollection;

struct Catalogue {
  TypeCollection tc;
  std::vector<FunctionDescription> commands = zel::desktop::command_descriptions(tc);
  std::vector<zel::desktop::EventDescription> events = zel::desktop::event_descriptions(tc);

  const FunctionDescription& at(std::string_view name) const {
    auto it = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return c.name == name; });
    EXPECT_NE(it, commands.end()) << name;
    return *it;
  }
};

bool is_text(const DataType& t) {
  return t.form == DataType::Form::Reference && t.path == "String";
}
bool is_list_of_text(const DataType& t) {
  return t.form == DataType::Form::Reference && t.path == "List" && t.mode == RefMode::Inline &&
         t.generics.size() == 1 && is_text(t.generics[0].second);
}
bool is_result(const DataType& t, std::string_view err) {
  return t.form == DataType::Form::Reference && t.path == "Result" && t.generics.size() == 2 &&
         t.generics[0].first == "T" && t.generics[1].first == "E" &&
         (err == "text" ? is_text(t.generics[1].second) : t.generics[1].second.path == err);
}

// One per row of the command list.
constexpr std::size_t kRows = 0
#define ZEL_RELAYED(name, arguments, doc) +1
#define ZEL_COMMAND(name, asynchronous, parameters, result, error, doc) +1
#include "zel/desktop/catalogue/commands.def"
#undef ZEL_RELAYED
#undef ZEL_COMMAND
    ;

TEST(Catalogue, HoldsEveryCommandOnceInRegistrationOrder) {
  Catalogue c;
  ASSERT_EQ(c.commands.size(), kRows);
  std::set<std::string> names;
  std::vector<std::string_view> in_order;
  for (const auto& f : c.commands) {
    EXPECT_FALSE(f.name.empty());
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_FALSE(f.deprecation);
    in_order.push_back(f.name);
  }
  EXPECT_EQ(zel::desktop::command_names(), in_order);
  EXPECT_EQ(c.commands.front().name, "list_peers");
  EXPECT_EQ(c.commands.back().name, "repair_local_analytics");
  auto position = [&](std::string_view name) { return std::ranges::find(in_order, name) - in_order.begin(); };
  EXPECT_EQ(position("set_room_org") + 1, position("artifact_store"));
  EXPECT_LT(position("artifact_store"), position("artifacts_root"));
  EXPECT_LT(position("artifacts_root"), position("app_version"));
}

TEST(Catalogue, ShellParametersAreNoPageArguments) {
  Catalogue c;
  const auto& add = c.at("add_account");
  ASSERT_EQ(add.arguments.size(), 3u);
  EXPECT_EQ(add.arguments[0].name, "profile");
  EXPECT_EQ(add.arguments[1].name, "base_url");
  EXPECT_EQ(add.arguments[2].name, "user_key");
  EXPECT_TRUE(c.at("list_peers").arguments.empty());
  EXPECT_EQ(c.at("start_logs").arguments.size(), 1u);
  EXPECT_EQ(c.at("open_in_orvo").arguments.size(), 1u);
  // Second part: the 29 entries without page arguments.
  int without = 0;
  for (std::size_t i = 78; i < c.commands.size(); ++i)
    without += c.commands[i].arguments.empty();
  EXPECT_EQ(without, 29);
}

TEST(Catalogue, ResultsCarryTheirErrorPartOrNone) {
  Catalogue c;
  std::set<std::string> plain{"install_statusline",
                              "app_version",
                              "cli_version",
                              "install_cli",
                              "uninstall_cli",
                              "daemon_autostart_status",
                              "set_daemon_autostart",
                              "reload_daemon_autostart",
                              "copilot_status",
                              "install_copilot_integration",
                              "resolve_claude_plugin_installer",
                              "install_claude_plugin",
                              "cli_resolution",
                              "desktop_update_eligibility",
                              "desktop_update_check",
                              "desktop_update_prepare",
                              "desktop_update_ring"};
  std::set<std::string> text_error{"desktop_update_install", "set_desktop_update_ring",
                                   "analytics_status",       "set_analytics_enabled",
                                   "export_local_analytics", "repair_local_analytics"};
  for (const auto& f : c.commands) {
    if (f.name == "track_analytics_event" || f.name == "report_error") {
      EXPECT_FALSE(f.result) << f.name;
      continue;
    }
    ASSERT_TRUE(f.result) << f.name;
    if (plain.contains(f.name))
      EXPECT_NE(f.result->path, "Result") << f.name;
    else if (text_error.contains(f.name))
      EXPECT_TRUE(is_result(*f.result, "text")) << f.name;
    else
      EXPECT_TRUE(is_result(*f.result, "zel_ipc::error::IpcError")) << f.name;
  }
  const auto& cli = c.at("cli_version").result;
  ASSERT_EQ(cli->form, DataType::Form::Nullable);
  EXPECT_TRUE(is_text(cli->items[0]));
  EXPECT_TRUE(is_text(c.at("room_send").result->generics[0].second));
  EXPECT_EQ(c.at("resolve_inbox_attention").result->generics[0].second.primitive, Primitive::Bool);
  const DataType& nothing = c.at("stop_peer").result->generics[0].second;
  EXPECT_EQ(nothing.form, DataType::Form::Tuple);
  EXPECT_TRUE(nothing.items.empty());
}

TEST(Catalogue, AsynchronousExceptTenEntries) {
  Catalogue c;
  std::set<std::string> sync;
  for (const auto& f : c.commands)
    if (!f.asynchronous) sync.insert(f.name);
  EXPECT_EQ(sync, (std::set<std::string>{"app_version", "desktop_update_eligibility", "desktop_update_ring",
                                         "set_window_background", "track_analytics_event", "report_error",
                                         "analytics_status", "set_analytics_enabled",
                                         "export_local_analytics", "repair_local_analytics"}));
}

TEST(Catalogue, ArgumentTypesFollowTheNotation) {
  Catalogue c;
  const auto& edit = c.at("room_task_edit").arguments;
  ASSERT_EQ(edit.size(), 6u);
  EXPECT_EQ(edit[5].name, "component_node_ids");
  ASSERT_EQ(edit[5].type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_list_of_text(edit[5].type.items[0]));
  EXPECT_TRUE(is_list_of_text(c.at("room_task_create").arguments.back().type));
  EXPECT_EQ(c.at("resolve_inbox_attention").arguments[2].type.primitive, Primitive::F64);
  EXPECT_EQ(c.at("complete_integration_picker").arguments[0].type.primitive, Primitive::F64);
  EXPECT_EQ(c.at("chat_history").arguments[3].type.primitive, Primitive::U32);
  // One key, two types: text in one command, the ChatId record in another.
  EXPECT_TRUE(is_text(c.at("room_participants").arguments[1].type));
  EXPECT_EQ(c.at("list_room_work_lanes").arguments[1].type.path, "zel_domain::ids::ChatId");
  EXPECT_EQ(c.at("retry_integration_setup").arguments[1].type.form, DataType::Form::Nullable);
}

TEST(Catalogue, DocumentationIsStoredWithLeadingBlanksOrEmpty) {
  Catalogue c;
  int empty = 0;
  for (const auto& f : c.commands) {
    if (f.docs.empty()) {
      ++empty;
      continue;
    }
    EXPECT_TRUE(f.docs.starts_with(' ')) << f.name;
    EXPECT_FALSE(f.docs.ends_with('\n')) << f.name;
    EXPECT_EQ(f.docs.find("\n\n"), std::string::npos) << f.name;
  }
  EXPECT_EQ(empty, 35);
  EXPECT_EQ(c.at("list_peers").docs, " Status of every persisted peer.");
  EXPECT_EQ(c.at("account_room_snapshot").docs, "");
}

TEST(Catalogue, EachNamedTypeIsRegisteredOnce) {
  Catalogue c;
  std::set<std::string> seen;
  for (const auto& path : c.tc.order())
    EXPECT_TRUE(seen.insert(path).second) << path;
  EXPECT_EQ(std::count(c.tc.order().begin(), c.tc.order().end(), "zel_contract::Target"), 1);
  const auto& result = zel::testing::named(c.tc, "Result");
  EXPECT_EQ(result.generics, (std::vector<std::string>{"T", "E"}));
  EXPECT_EQ(zel::testing::field(result, "ok").type.path, "T");
}

TEST(Catalogue, UnresolvedPathsAreRecordsNotYetDeclaredNotMisspelledOnes) {
  Catalogue c;
  for (const auto& path : zel::desktop::unresolved_paths(c.commands, c.events, c.tc)) {
    EXPECT_NE(path.find("::"), std::string::npos) << "not a known record name: " << path;
    std::string name = path.substr(path.rfind(':') + 1);
    for (const auto* t : zel::json::Registry::global().named(name))
      ADD_FAILURE() << path << " is declared as " << t->path;
  }
}

TEST(Catalogue, EventsInBindingKeyOrder) {
  Catalogue c;
  std::vector<std::string> names;
  for (const auto& e : c.events)
    names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"conn-event", "daemon-event", "daemon-health-event",
                                             "desktop-update-progress", "integration-setup-event", "log-line",
                                             "open-chat", "resync-event", "sign-in-event"}));
  // Each payload is its named record of zel_desktop::events (or its owner's).
  const std::vector<std::string> payloads = {
      "ConnEvent", "DaemonEvent", "DaemonHealthEvent", "", "", "LogLine", "", "ResyncEvent", ""};
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    if (payloads[i].empty()) continue;
    EXPECT_EQ(c.events[i].payload.form, DataType::Form::Reference) << names[i];
    EXPECT_EQ(c.events[i].payload.path, "zel_desktop::events::" + payloads[i]) << names[i];
  }
  const auto* line = c.tc.find("zel_desktop::events::LogLine");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(is_text(line->inner));
  const auto* resync = c.tc.find("zel_desktop::events::ResyncEvent");
  ASSERT_NE(resync, nullptr);
  EXPECT_EQ(resync->inner.form, DataType::Form::Tuple);
}

TEST(Catalogue, CamelCaseKeys) {
  using zel::desktop::camel_case;
  EXPECT_EQ(camel_case("host_session"), "hostSession");
  EXPECT_EQ(camel_case("thumb_b64"), "thumbB64");
  EXPECT_EQ(camel_case("component_node_ids"), "componentNodeIds");
  EXPECT_EQ(camel_case("on"), "on");
  EXPECT_EQ(camel_case("open_in_orvo"), "openInOrvo");
}

} // namespace
