// The shared calls over the stand-in daemon: records written as the daemon
// reads them, replies decoded or mapped to errors, own deadlines.

#include <gtest/gtest.h>

#include "client_fixture.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/kickoff.hpp"
#include "zel/contract/runtime_probe.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlError;
using zel::contract::ControlErrorKind;
using namespace std::chrono_literals;

TEST_F(ClientTest, PostJsonWritesTheRecordAndMapsEveryReplyStatus) {
  auto client = make_client();
  daemon->on("/v1/reconcile", {200, R"({"rows":[],"extra":{"a":[1]}})"});
  auto ok = run(client.post_json<ReconcileResp>("/v1/reconcile", ProfileReq{"work"}));
  ASSERT_TRUE(ok.has_value()) << ok.error().text();
  EXPECT_TRUE(ok->rows.empty());
  EXPECT_EQ(daemon->requests().back().body, R"({"profile":"work"})");

  struct Case {
    std::uint16_t status;
    const char* body;
    ControlError expected;
  };
  const Case cases[] = {
      {400, R"({"error":"Bad profile."})", ControlError::invalid("Bad profile.")},
      {404, R"({"error":"peer a has no running worker"})",
       ControlError::not_running("peer a has no running worker")},
      {404, R"({"error":"no such peer"})", ControlError::not_found()},
      {409, R"({"error":"Taken."})", ControlError::conflict("Taken.")},
      {503, R"({"error":"GitHub is down"})", ControlError::upstream("GitHub is down")},
      {500, R"({"error":"boom"})", ControlError::internal("boom")},
      {502, "<html>", ControlError::internal("HTTP 502 Bad Gateway")},
      {200, "", ControlError::unavailable("decoding response: EOF while parsing a value at line 1 column 0")},
      {200, R"({"rows":null})",
       ControlError::unavailable(
           "decoding response: invalid type: null, expected a sequence at line 1 column 12")},
  };
  for (const auto& c : cases) {
    daemon->on("/v1/reconcile", {c.status, c.body});
    auto got = run(client.post_json<ReconcileResp>("/v1/reconcile", ProfileReq{"work"}));
    ASSERT_FALSE(got.has_value()) << c.status << " " << c.body;
    EXPECT_EQ(got.error(), c.expected) << c.status << " " << c.body << ": " << got.error().payload();
  }
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
}

TEST_F(ClientTest, OwnDeadlineReplacesTheClientTimeout) {
  // Slower than the client's timeout, well inside kickoff's own 120 s.
  daemon->on("/v1/kickoffWork",
             {.status = 200,
              .body = R"({"outcome":{"chat_id":"c1","task_uid":"#4","message_id":"m9","delivery":"bound"}})",
              .delay = 300ms});
  auto client = make_client(100ms);
  auto outcome = run(client.kickoff_work("work", zel::contract::Target{"", "", "@ada"}, "go", {"a1", "a2"}));
  ASSERT_TRUE(outcome.has_value()) << outcome.error().text();
  EXPECT_EQ(outcome->task_uid, "#4");
  EXPECT_EQ(outcome->delivery, zel::contract::DeliveryState::Bound);
  EXPECT_EQ(
      daemon->requests().back().body,
      R"({"profile":"work","agent":{"profile":"","scope":"","handle":"@ada"},"message":"go","artifact_ids":["a1","a2"]})");
}

// Under its own deadline an operation writes its body only once it holds its
// permit: a large upload is not serialised while it waits, and one whose
// deadline passes in the wait is never written at all.
TEST_F(ClientTest, AnOwnDeadlineOperationWritesItsBodyOnceItsPermitIsHeld) {
  daemon->on("/v1/hold", {.never_answer = true});
  daemon->on("/v1/usageReport", {200, R"({"report":null})"});
  auto client = make_client(400ms);
  for (std::size_t i = 0; i < DaemonClient::kRequestBudget; ++i)
    asio::co_spawn(
        io, [&]() -> asio::awaitable<void> { (void)co_await client.request(Method::Post, "/v1/hold", "{}"); },
        asio::detached);
  std::optional<std::size_t> free_when_written;
  const DaemonClient::BodyWriter write = [&] {
    free_when_written = client.free_permits();
    return std::string("{}");
  };
  auto starved = run(client.budgeted<OkResp>(Method::Post, "/v1/usageReport", write, 100ms));
  ASSERT_FALSE(starved.has_value());
  EXPECT_EQ(starved.error(), ControlError::unavailable("daemon request timed out: /v1/usageReport"));
  EXPECT_FALSE(free_when_written) << "written while it waited for a permit";
  EXPECT_EQ(daemon->request_count("/v1/usageReport"), 0u);

  // Once the holders have timed out: written with its own permit taken, then sent.
  while (client.free_permits() < DaemonClient::kRequestBudget)
    io.run_one_for(10ms);
  auto report = run(client.budgeted<OkResp>(Method::Post, "/v1/usageReport", write, 2s));
  ASSERT_TRUE(report.has_value()) << report.error().text();
  ASSERT_TRUE(free_when_written);
  EXPECT_EQ(*free_when_written, DaemonClient::kRequestBudget - 1);
  EXPECT_EQ(daemon->request_count("/v1/usageReport"), 1u);
}

TEST_F(ClientTest, OwnDeadlinePassingGivesUpAndReturnsThePermit) {
  daemon->on("/v1/usageReport", {.never_answer = true});
  auto client = make_client();
  auto report = run(client.budgeted<OkResp>(Method::Post, "/v1/usageReport", "{}", 150ms));
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error(), ControlError::unavailable("daemon request timed out: /v1/usageReport"));
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);

  // A failing status under an own deadline maps like any other reply.
  daemon->on("/v1/testRuntime", {503, R"({"error":"docker is not running"})"});
  auto probe = run(client.test_runtime({}));
  ASSERT_FALSE(probe.has_value());
  EXPECT_EQ(probe.error(), ControlError::upstream("docker is not running"));
  EXPECT_TRUE(daemon->requests().back().body.starts_with(R"({"template":{)"))
      << daemon->requests().back().body;
}
