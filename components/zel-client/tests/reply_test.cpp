#include <gtest/gtest.h>

#include "client_fixture.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/reply.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlError;

TEST(Reply, StatusesMapToKindsWithTheDaemonsText) {
  struct Case {
    std::uint16_t status;
    const char* body;
    ControlError expected;
  };
  const Case cases[] = {
      {404, R"({"error":"peer alpha has no running worker"})",
       ControlError::not_running("peer alpha has no running worker")},
      {404, R"({"error":"a Running Worker"})", ControlError::not_found()},
      {404, "not json", ControlError::not_found()},
      {500, "", ControlError::internal("HTTP 500 Internal Server Error")},
      {503, R"({"error":"GitHub is down"})", ControlError::upstream("GitHub is down")},
      {400, R"({"error":"bad"} trailing)", ControlError::invalid("HTTP 400 Bad Request")},
      {409, R"({"error":"taken","extra":[1,{"a":2}]})", ControlError::conflict("taken")},
      {300, "", ControlError::internal("HTTP 300 Multiple Choices")},
      {700, "{}", ControlError::internal("HTTP 700 <unknown status code>")},
  };
  for (const auto& c : cases) {
    const auto got = error_from_status(c.status, c.body);
    EXPECT_EQ(got.payload(), c.expected.payload()) << c.status;
    EXPECT_EQ(got.kind(), c.expected.kind()) << c.status;
  }
}

TEST(Reply, SuccessBodiesMustReadAsTheEnvelope) {
  EXPECT_TRUE(decode_reply<OkResp>(299, R"({"any":1})").has_value());
  EXPECT_TRUE(decode_reply<OkResp>(200, "[]").has_value());
  for (const char* bad : {"", "null", "[1]"}) {
    auto r = decode_reply<OkResp>(200, bad);
    ASSERT_FALSE(r.has_value()) << bad;
    EXPECT_TRUE(r.error().payload().starts_with("decoding response: ")) << r.error().payload();
  }
  auto ping = decode_reply<PingResp>(200, R"({"version":"1.2.3"})");
  ASSERT_TRUE(ping.has_value());
  EXPECT_EQ(ping->wire, 0u);
  EXPECT_FALSE(decode_reply<PingResp>(200, R"({"version":"1","wire":-1})").has_value());
}

TEST_F(ClientTest, WireGatePingsUntilTheDaemonSpeaksTheTaskVerbs) {
  daemon->set_ping("0.9", std::nullopt);
  auto client = make_client();
  auto old = run(client.require_task_verbs());
  ASSERT_FALSE(old.has_value());
  EXPECT_EQ(
      old.error(),
      ControlError::upstream(
          "daemon wire version 0 predates the task verbs (needs 3) \xE2\x80\x94 update zeld and restart it"));
  daemon->set_ping("1.0", 3);
  EXPECT_TRUE(run(client.require_task_verbs()).has_value());
  EXPECT_TRUE(run(client.require_task_verbs()).has_value());
  EXPECT_EQ(daemon->request_count("/v1/ping"), 2u) << "a wire of 3 is cached";

  auto other = make_client();
  daemon.reset();
  auto failed = run(other.require_task_verbs());
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().payload().starts_with("dialing daemon: "));
}

TEST_F(ClientTest, PingReadsTheWireAndRefusesABodyThatIsNotJson) {
  auto client = make_client();
  EXPECT_EQ(run(client.ping()).value(), 6u);
  daemon->on("/v1/ping", {200, "not json"});
  auto bad = run(client.ping());
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().payload().starts_with("decoding response: ")) << bad.error().payload();
}
