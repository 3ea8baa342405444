// The four send paths of the operations and the operations that add a step
// of their own to the shared pattern.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client_fixture.hpp"
#include "zel/client/lane_requests.hpp"
#include "zel/contract/lane_task.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/result.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/update.hpp"
#include "zel/domain/workitem.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlError;
using zel::contract::Target;
using namespace std::chrono_literals;

namespace {
const Target kPeer{"", "", "@ada"};
const char* const kUpdate = R"({"update":{"current":"1.0","state":"up_to_date","channel":"shell"}})";
} // namespace

TEST_F(ClientTest, RequestPathTimesOutWithItsRoute) {
  daemon->on("/v1/status", {.never_answer = true});
  auto client = make_client(100ms);
  auto status = run(client.peer_status(kPeer));
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error(), ControlError::unavailable("daemon request timed out: /v1/status"));
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
}

TEST_F(ClientTest, LongPollOutlastsTheTimeoutAndNeedsNoPermit) {
  auto client = make_client(100ms);
  // Every permit held by requests the daemon never answers.
  daemon->on("/v1/list", {.never_answer = true});
  std::vector<std::optional<std::expected<std::vector<zel::domain::PeerStatus>, ControlError>>> held(
      DaemonClient::kRequestBudget);
  for (auto& slot : held) {
    boost::asio::co_spawn(
        io,
        [&client, &slot]() -> boost::asio::awaitable<void> { slot.emplace(co_await client.list_peers()); },
        boost::asio::detached);
  }
  daemon->on("/v1/waitInbox", {.status = 200, .body = R"({"messages":[]})", .delay = 300ms});
  auto messages = run(client.wait_inbox(kPeer, "c1", -1, 600));
  ASSERT_TRUE(messages.has_value()) << messages.error().text();
  EXPECT_EQ(
      daemon->requests().back().body,
      R"({"target":{"profile":"","scope":"","handle":"@ada"},"chat_id":"c1","host_pid":-1,"timeout_secs":600})");
  while (std::any_of(held.begin(), held.end(), [](const auto& h) { return !h; }))
    io.run_one();
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
}

TEST_F(ClientTest, WireGateRefusesAnOldDaemonAndPingsOnceForANewOne) {
  auto client = make_client();
  LaneTaskContext ctx{kPeer, "rs1", std::nullopt, zel::domain::TaskWriteAdapter::Cli, std::nullopt};
  daemon->set_ping("1.0", 2);
  for (int i = 0; i < 2; ++i) {
    auto refused = run(client.lane_task_get(ctx, "t1"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
              ControlError::upstream("daemon wire version 2 predates the task verbs (needs 3) "
                                     "\xE2\x80\x94 update zeld and restart it"));
  }
  EXPECT_EQ(daemon->request_count("/v1/ping"), 2u);
  EXPECT_EQ(daemon->request_count("/v1/laneTaskGet"), 0u);

  daemon->set_ping("1.1", 3);
  daemon->on("/v1/laneTaskList", {200, R"({"tasks":[],"next_cursor":null,"generation":4})"});
  for (int i = 0; i < 2; ++i) {
    auto page = run(client.lane_task_list(ctx, LaneTaskFilter{"", 20}));
    ASSERT_TRUE(page.has_value()) << page.error().text();
  }
  EXPECT_EQ(daemon->request_count("/v1/ping"), 3u);
  EXPECT_EQ(
      daemon->requests().back().body,
      R"({"ctx":{"target":{"profile":"","scope":"","handle":"@ada"},"runtime_session_id":"rs1","adapter":"cli"},)"
      R"("filter":{"cursor":"","limit":20}})");

  // A ping the daemon refuses is the operation's failure.
  auto fresh = make_client();
  daemon->on("/v1/ping", {404, R"({"error":"no route"})"});
  auto failed = run(fresh.lane_task_get(ctx, "t1"));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), ControlError::not_found());
}

TEST_F(ClientTest, UpdateCheckReportsADaemonTooOldForIt) {
  auto client = make_client();
  const auto too_old = ControlError::upstream("this zel daemon is too old for on-demand update checks "
                                              "\xE2\x80\x94 restart it (`zel daemon install`, or "
                                              "relaunch the zel app) to pick up the new version");
  daemon->on("/v1/updateCheck", {404, R"({"error":"not found"})"});
  EXPECT_EQ(run(client.update_check()).error(), too_old);
  daemon->on("/v1/updateCheck", {404, "<html>"});
  EXPECT_EQ(run(client.update_check()).error(), too_old);
  daemon->on("/v1/updateCheck", {404, R"({"error":"peer a has no running worker"})"});
  EXPECT_EQ(run(client.update_check()).error(), ControlError::not_running("peer a has no running worker"));
  daemon->on("/v1/updateCheck", {200, kUpdate});
  EXPECT_TRUE(run(client.update_check()).has_value());
  EXPECT_EQ(daemon->requests().back().body, "null");
  daemon->on("/v1/update", {404, R"({"error":"not found"})"});
  EXPECT_EQ(run(client.update_status()).error(), ControlError::not_found());
  EXPECT_EQ(daemon->requests().back().method, "GET");
}

TEST_F(ClientTest, StatusOnlyIgnoresTheBodyWhileAnEmptyEnvelopeMustRead) {
  auto client = make_client();
  const std::pair<std::uint16_t, const char*> replies[] = {{204, ""}, {200, "not json"}, {299, "{}"}};
  for (const auto& [status, body] : replies) {
    daemon->on("/v1/stop", {status, body});
    EXPECT_TRUE(run(client.stop_peer(kPeer, false)).has_value()) << status << " " << body;
  }
  EXPECT_EQ(daemon->requests().back().body,
            R"({"target":{"profile":"","scope":"","handle":"@ada"},"keep":false})");
  daemon->on("/v1/stop", {300, R"({"error":"moved"})"});
  EXPECT_EQ(run(client.stop_peer(kPeer, true)).error(), ControlError::internal("moved"));

  const std::pair<const char*, std::optional<ControlError>> cases[] = {
      {"{}", std::nullopt},
      {"[]", std::nullopt},
      {R"({"a":[1]})", std::nullopt},
      {"", ControlError::unavailable("decoding response: EOF while parsing a value at line 1 column 0")},
      {"null", ControlError::unavailable(
                   "decoding response: invalid type: null, expected struct OkResp at line 1 column 4")},
      {"[1]", ControlError::unavailable("decoding response: trailing characters at line 1 column 2")},
  };
  for (const auto& [body, error] : cases) {
    daemon->on("/v1/compactRuntimeSession", {200, body});
    auto done = run(client.compact_runtime_session(kPeer, "default"));
    if (error) {
      ASSERT_FALSE(done.has_value()) << body;
      EXPECT_EQ(done.error(), *error);
    } else {
      EXPECT_TRUE(done.has_value()) << body;
    }
  }
}

TEST_F(ClientTest, AnOperationDoesNothingUntilAwaited) {
  auto client = make_client();
  {
    auto never = client.peer_status(kPeer);
    auto also = client.room_send("work", "c1", "hello", {});
  }
  run_void(client.noop());
  io.restart();
  io.poll();
  EXPECT_TRUE(daemon->requests().empty());
}
