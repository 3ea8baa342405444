// Every operation driven through the stand-in daemon by name: the request goes
// out with the table's method and route and a body whose keys are the
// operation's arguments in order, and the reply is decoded into the result.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "client_fixture.hpp"
#include "zel/client/call.hpp"
#include "zel/client/operations.hpp"
#include "zel/domain/status.hpp"
#include "zel/json/codec.hpp"

using namespace zel::client;
using namespace zel::client::testing;
namespace json = zel::json;

namespace {

// Keys left out of a body when their value is absent or empty.
bool left_out(std::string_view op, std::string_view key, std::string_view value) {
  if (op == "add_account" && key == "identity") return value == "null";
  if (op == "room_task_create" && key == "component_node_ids") return value == "[]";
  if (op == "room_task_edit" && key == "component_node_ids") return value == "null";
  return false;
}

// The body the table asks for, built from the arguments as written.
std::string expected_body(const OpSpec& op, const std::string& args_text) {
  if (op.method == Method::Get) return "";
  static const std::set<std::string_view> null_bodies{"log_config", "usage_refresh", "update_check"};
  static const std::set<std::string_view> empty_objects{"runtime_defaults", "docker_sandbox_support",
                                                        "notification_preferences"};
  if (null_bodies.contains(op.name)) return "null";
  if (empty_objects.contains(op.name)) return "{}";
  json::Content args;
  json::Error error;
  EXPECT_TRUE(json::parse_content(args_text, args, error)) << error.text();
  if (op.name == "artifact_store") return json::to_compact_text(args.items()[0]); // posted bare
  std::string body = "{";
  for (std::size_t i = 0; i < op.args.size(); ++i) {
    std::string value = json::to_compact_text(args.items()[i]);
    if (left_out(op.name, op.args[i], value)) continue;
    if (body.size() > 1) body += ',';
    body += '"' + std::string(op.args[i]) + "\":" + value;
  }
  return body + "}";
}

std::string reply_body(const OpSpec& op, const std::string& result) {
  switch (op.reply) {
  case ReplyKind::Field:
    return "{\"" + std::string(op.reply_key) + "\":" + result + ",\"later\":[{\"x\":1}]}";
  case ReplyKind::Whole:
    return result;
  case ReplyKind::Ok:
    return R"({"ignored":true})";
  case ReplyKind::Status:
    return "not json"; // never read
  case ReplyKind::Nothing:
    return "";
  }
  return "";
}

} // namespace

TEST(OperationTable, SlotsNamesAndPathsAsTheInterfaceFixesThem) {
  const auto table = operation_table();
  ASSERT_EQ(table.size(), kOperationCount);
  std::set<std::string_view> names;
  std::set<int> gets, long_polls, deadlines, gated;
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].slot, i);
    EXPECT_TRUE(names.insert(table[i].name).second) << table[i].name;
    EXPECT_EQ(find_operation(table[i].name), &table[i]);
    if (table[i].method == Method::Get) gets.insert(table[i].slot);
    if (table[i].path == SendPath::LongPoll) long_polls.insert(table[i].slot);
    if (table[i].path == SendPath::Deadline) deadlines.insert(table[i].slot);
    if (table[i].path == SendPath::WireGated) gated.insert(table[i].slot);
  }
  EXPECT_EQ(gets, (std::set<int>{40, 41, 42, 62, 64, 77, 136, 141, 155}));
  EXPECT_EQ(long_polls, (std::set<int>{30, 81, 145, 149, 150}));
  EXPECT_EQ(deadlines, (std::set<int>{31, 94, 95, 102, 114, 128, 140, 141, 142}));
  EXPECT_EQ(gated, (std::set<int>{57, 58, 59, 60, 61}));
  EXPECT_EQ(operation(OpSlot::room_send).route, "/v1/roomSend");
  EXPECT_EQ(operation(OpSlot::events).slot, 77);
  EXPECT_EQ(operation(OpSlot::noop).slot, 157);
  for (const char* unknown : {"no_such_operation", "", "room_sen", "room_sendx", "Room_send"})
    EXPECT_EQ(find_operation(unknown), nullptr) << unknown;
}

TEST_F(ClientTest, EveryCallableOperationSendsItsBodyAndDecodesItsReply) {
  auto client = make_client();
  std::size_t driven = 0;
  for (const auto& entry : call_entries()) {
    const OpSpec& op = operation(entry.slot);
    const std::string args = entry.sample_args();
    const std::string result = entry.sample_result();
    SCOPED_TRACE(std::string(op.name) + " " + args);
    const auto before = daemon->requests().size();
    if (!op.route.empty()) daemon->on(std::string(op.route), {200, reply_body(op, result)});
    // work_items sends through list_work_items and keeps only the items.
    if (op.slot == 53)
      daemon->on("/v1/listWorkItems",
                 {200, R"({"items":[],"source":{"kind":"observed","provider":"codex"}})"});

    auto line = run(call_operation(client, op.name, args));
    ASSERT_TRUE(line.has_value()) << line.error().text;
    EXPECT_EQ(*line, result);

    auto seen = daemon->requests();
    if (op.path == SendPath::Local) {
      if (op.slot == 157) {
        EXPECT_EQ(seen.size(), before);
      } else {
        EXPECT_EQ(seen.back().target, "/v1/listWorkItems");
      }
      continue;
    }
    ASSERT_FALSE(seen.empty());
    const auto& request = seen.back();
    EXPECT_EQ(request.method, op.method == Method::Get ? "GET" : "POST");
    EXPECT_EQ(request.target, op.route);
    EXPECT_EQ(request.body, expected_body(op, args));
    EXPECT_EQ(request.header("content-type"), "application/json");
    ++driven;
  }
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
  std::string missing;
  for (const auto& op : operation_table()) {
    if (op.path != SendPath::Stream && find_call(op.name) == nullptr) missing += " " + std::string(op.name);
  }
  if (!missing.empty()) std::printf("operations not yet callable:%s\n", missing.c_str());
  EXPECT_GT(driven, 0u);
}

TEST_F(ClientTest, CallingByNameRefusesBadUsageAndReportsArgumentErrors) {
  auto client = make_client();
  auto unknown = run(call_operation(client, "fly", "[]"));
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().text, "unknown operation `fly`");
  auto count = run(call_operation(client, "stop_peer", R"([{"profile":"","scope":"","handle":"@a"}])"));
  ASSERT_FALSE(count.has_value());
  EXPECT_EQ(count.error().text, "`stop_peer` takes a JSON array of 2 arguments (target, keep)");
  auto stream = run(call_operation(client, "events", "[]"));
  ASSERT_FALSE(stream.has_value());

  // A wrong argument is a command's invalid argument; nothing is sent.
  const auto before = daemon->requests().size();
  auto bad = run(call_operation(client, "stop_peer", R"([{"profile":"","scope":""},true])"));
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(
      *bad,
      R"(error: {"kind":"Invalid","message":"invalid args `target` for command `stop_peer`: missing field `handle`"})");
  EXPECT_EQ(daemon->requests().size(), before);

  daemon->on("/v1/stop", {404, R"({"error":"no such peer"})"});
  auto failed =
      run(call_operation(client, "stop_peer", R"([{"profile":"","scope":"","handle":"@a"},false])"));
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(*failed, R"(error: {"kind":"NotFound"})");
}

TEST_F(ClientTest, StandInRecordsEveryRequestAsAJsonLine) {
  const auto file = dir.path / "requests.jsonl";
  daemon->record_to(file);
  auto client = make_client();
  daemon->on("/v1/setShareCost", {200, "{}"});
  ASSERT_TRUE(run(client.set_share_cost(false)).has_value());
  (void)run(client.list_peers());
  std::ifstream in(file);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, R"({"method":"POST","path":"/v1/setShareCost","body":"{\"on\":false}"})");
  EXPECT_EQ(second, R"({"method":"GET","path":"/v1/list","body":""})");
}
