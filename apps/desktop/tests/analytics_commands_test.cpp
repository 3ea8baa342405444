/*
 * Drives the analytics commands from the page's call to a local ingest stub, and checks both what
 * the page is told and which events arrive. start() builds the state and hands it to the core,
 * where a command finds it, and shutdown_analytics() ends delivery, so event names are read after
 * it. Other tests call init_analytics() directly, or leave the state out, to see analytics
 * switched off or a command refused.
 */
#include "core_fixture.hpp"

#include <fstream>

#include "zel/desktop/analytics.hpp"
#include "zel/test/ingest_stub.hpp"

namespace zel::desktop::testing {
namespace {

constexpr char kKey[] = "phc_DesktopTestKey42";

class AnalyticsCommands : public CoreTest {
 protected:
  // As at the application's exit: the delivery thread stops before the process ends.
  void TearDown() override {
    // The state is absent where a test never called start(); where a test has already shut it
    // down, this is a second shutdown.
    if (auto state = core.analytics()) shutdown_analytics(*state);
  }

  zel::test::IngestStub stub{kKey};
  // Has to follow stub: members are built in declaration order, and endpoint() is called on it
  // here.
  AnalyticsDeployment deployment{"https://orvo.example", kKey, stub.endpoint()};

  std::shared_ptr<AnalyticsState> start(bool tray = false) {
    auto state = init_analytics(dir.path, tray, deployment);
    core.manage_analytics(state);
    return state;
  }

  std::vector<std::string> delivered_names() {
    std::vector<std::string> names;
    for (const auto& batch : stub.batches())
      for (const auto& e : batch.events) names.push_back(e.find("event")->as_string());
    return names;
  }
};

TEST_F(AnalyticsCommands, CloudModeDeliversAppStartedAndAnErrorReport) {
  auto state = start(true);
  ASSERT_EQ(state->mode(), AnalyticsMode::Posthog);
  ASSERT_TRUE(state->client());
  EXPECT_EQ(call("report_error", R"({"report":{"kind":"reactRenderCrash","area":"settings","class":"typeError"}})"),
            resolved("null"));
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"sonar"}})"),
            resolved("null"));
  shutdown_analytics(*state);
  EXPECT_FALSE(state->client());
  // The report_error call arrives as $exception, between the start event and the page's own event;
  // order counts in this comparison.
  EXPECT_EQ(delivered_names(), (std::vector<std::string>{"app_started", "$exception", "product_area_opened"}));
  const auto batches = stub.batches();
  const auto& first = batches.front().events.front();
  EXPECT_EQ(first.find("properties")->find("launch_mode")->as_string(), "tray");
  // After the exit nothing more is queued, and the page is still answered.
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"inbox"}})"),
            resolved("null"));
}

TEST_F(AnalyticsCommands, BadArgumentsAreRefusedWithTheReadersText) {
  start();
  EXPECT_EQ(call("report_error", R"({"report":{"kind":"crash"}})"),
            rejected(R"("invalid args `report` for command `report_error`: unknown variant `crash`, expected `reactRenderCrash` or `javascriptUnhandled`")"));
  EXPECT_EQ(call("track_analytics_event", "{}"),
            rejected(R"("invalid args `event` for command `track_analytics_event`: command track_analytics_event missing required key event")"));
}

TEST_F(AnalyticsCommands, WithoutTheStateTheCommandsAreRefused) {
  // No start() here, so the core has no state to give the command.
  const Outcome refused = call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"sonar"}})");
  EXPECT_FALSE(refused.resolved);
  EXPECT_NE(refused.json.find("state not managed for field `analytics`"), std::string::npos);
}

TEST_F(AnalyticsCommands, ConsentOffStopsCaptureAndSetupReadyIsSentOncePerGeneration) {
  auto state = start();
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"setupStateObserved","state":{"kind":"ready"}}})"),
            resolved("null"));
  // The same ready state again: the page gets null as before, yet setup_ready_reached is expected
  // once below.
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"setupStateObserved","state":{"kind":"ready"}}})"),
            resolved("null"));
  // Consent goes off after the ready events, so only the later productAreaOpened is lost; the page
  // still gets null for it.
  ASSERT_TRUE(state->policy()->set_product_analytics_enabled(false));
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"sonar"}})"),
            resolved("null"));
  shutdown_analytics(*state);
  // setup_state_observed is not the full surface's: only the ready marker's event goes out.
  EXPECT_EQ(delivered_names(), (std::vector<std::string>{"app_started", "setup_ready_reached"}));
  EXPECT_TRUE(state->policy()->cached().setup_ready_accepted);
}

TEST_F(AnalyticsCommands, CustomerHostedOrPolicyOffLeavesAnalyticsWithoutAClient) {
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // init_analytics() reads it.
  std::ofstream(dir.path / "managed-config.json") << R"({"server.base_url":"https://127.0.0.1:8443"})";
  auto hosted = init_analytics(dir.path, false, deployment);
  EXPECT_EQ(hosted->mode(), AnalyticsMode::Off);
  EXPECT_FALSE(hosted->client());
  std::ofstream(dir.path / "managed-config.json") << R"({"analytics.product.enabled":false})";
  auto disabled = init_analytics(dir.path, false, deployment);
  EXPECT_FALSE(disabled->client());
  // Switching analytics off still leaves a policy to ask, just no client, and the stub must count
  // no request from either state.
  EXPECT_TRUE(disabled->policy());
  EXPECT_EQ(stub.requests(), 0u);
}

}  // namespace
}  // namespace zel::desktop::testing
