#include "core_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <source_location>
#include <thread>

#include "zel/analytics/error_report.hpp"
#include "zel/desktop/core/analytics.hpp"
#include "zel/test/ingest_stub.hpp"

namespace zel::desktop::testing {
namespace {

constexpr char kKey[] = "phc_DesktopTestKey42";

class AnalyticsCommands : public CoreTest {
protected:
  // As at the application's exit: the delivery thread stops before the process ends.
  void TearDown() override {
    if (auto state = core.analytics()) shutdown_analytics(*state);
  }

  zel::test::IngestStub stub{kKey};
  AnalyticsDeployment deployment{"https://orvo.example", kKey, stub.endpoint()};

  std::shared_ptr<AnalyticsState> start(bool tray = false) {
    auto state = init_analytics(dir.path, tray, deployment);
    core.manage_analytics(state);
    return state;
  }

  std::vector<std::string> delivered_names() {
    std::vector<std::string> names;
    for (const auto& batch : stub.batches())
      for (const auto& e : batch.events)
        names.push_back(e.find("event")->as_string());
    return names;
  }
};

TEST_F(AnalyticsCommands, CloudModeDeliversAppStartedAndAnErrorReport) {
  auto state = start(true);
  ASSERT_EQ(state->mode(), AnalyticsMode::Posthog);
  ASSERT_TRUE(state->client());
  EXPECT_EQ(
      call("report_error", R"({"report":{"kind":"reactRenderCrash","area":"settings","class":"typeError"}})"),
      resolved("null"));
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"sonar"}})"),
            resolved("null"));
  shutdown_analytics(*state);
  EXPECT_FALSE(state->client());
  EXPECT_EQ(delivered_names(),
            (std::vector<std::string>{"app_started", "$exception", "product_area_opened"}));
  const auto batches = stub.batches();
  const auto& first = batches.front().events.front();
  EXPECT_EQ(first.find("properties")->find("launch_mode")->as_string(), "tray");
  // After the exit nothing more is queued, and the page is still answered.
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"inbox"}})"),
            resolved("null"));
}

TEST_F(AnalyticsCommands, ASuccessfulAutostartChangeIsReportedWithTheRequestedValue) {
  auto analytics = start();
  auto app = manage_state();
  app->autostart.set = [](bool enabled) -> DaemonAutostart {
    if (enabled) return AutostartFailed{"no user manager"};
    return AutostartDisabled{};
  };
  app->autostart.sync_login_item = [] {};
  EXPECT_TRUE(call("set_daemon_autostart", R"({"enabled":true})").resolved); // failed: not reported
  EXPECT_TRUE(call("set_daemon_autostart", R"({"enabled":false})").resolved);
  shutdown_analytics(*analytics);
  EXPECT_EQ(delivered_names(),
            (std::vector<std::string>{"app_started", "daemon_background_setting_changed"}));
  const auto batches = stub.batches();
  EXPECT_FALSE(batches.back().events.back().find("properties")->find("enabled")->as_bool());
}

TEST_F(AnalyticsCommands, BadArgumentsAreRefusedWithTheReadersText) {
  start();
  EXPECT_EQ(
      call("report_error", R"({"report":{"kind":"crash"}})"),
      rejected(
          R"("invalid args `report` for command `report_error`: unknown variant `crash`, expected `reactRenderCrash` or `javascriptUnhandled`")"));
  EXPECT_EQ(
      call("track_analytics_event", "{}"),
      rejected(
          R"("invalid args `event` for command `track_analytics_event`: command track_analytics_event missing required key event")"));
}

// The page's payloads, as its own test lists them: each one goes through the
// command's argument reader, which refuses an unknown kind or field.
TEST_F(AnalyticsCommands, EveryPayloadThePageBuildsIsRead) {
  start();
  std::ifstream calls(std::string(ZEL_SOURCE_DIR) + "/apps/desktop/frontend/src/test/analytics-calls.jsonl");
  ASSERT_TRUE(calls) << "the page's list of analytics payloads is missing";
  std::size_t events = 0, reports = 0;
  for (std::string line; std::getline(calls, line);) {
    if (line.empty()) continue;
    const bool report = line.starts_with(R"({"report":)");
    (report ? reports : events) += 1;
    EXPECT_EQ(call(report ? "report_error" : "track_analytics_event", line), resolved("null")) << line;
  }
  EXPECT_GT(events, 0u);
  EXPECT_GT(reports, 0u);
}

TEST_F(AnalyticsCommands, WithoutTheStateTheCommandsAreRefused) {
  for (const std::string command :
       {"track_analytics_event", "report_error", "analytics_status", "set_analytics_enabled",
        "export_local_analytics", "repair_local_analytics"}) {
    const Outcome refused = call(command, R"({"enabled":true,"output":"/tmp/x"})");
    EXPECT_FALSE(refused.resolved) << command;
    EXPECT_EQ(refused.json, "\"state not managed for field `state` on command `" + command +
                                "`. You must register the application state before this command is used\"")
        << command;
  }
}

// An event and a report sent while start-up is still making the analytics
// state wait for it, and reach the ingestion endpoint.
TEST_F(AnalyticsCommands, AnEventSentBeforeTheStateExistsIsNotLost) {
  core.expect_state(10s);
  auto [event, event_reply] =
      make_invoke("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"sonar"}})");
  auto [report, report_reply] = make_invoke(
      "report_error", R"({"report":{"kind":"reactRenderCrash","area":"settings","class":"typeError"}})");
  core.invoke(std::move(event));
  core.invoke(std::move(report));
  std::this_thread::sleep_for(100ms);
  auto state = start();
  EXPECT_EQ(await_outcome(event_reply), resolved("null"));
  EXPECT_EQ(await_outcome(report_reply), resolved("null"));
  shutdown_analytics(*state);
  const auto names = delivered_names();
  EXPECT_NE(std::find(names.begin(), names.end(), "product_area_opened"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "$exception"), names.end());
}

// The fatal-error path records its caller's file; as this build names its
// sources, a desktop file gives the desktop component.
TEST(PanicReport, ADesktopSourceFileGivesTheDesktopComponent) {
  EXPECT_EQ(analytics::component_for_panic_path(std::source_location::current().file_name()),
            analytics::PanicComponent::Desktop);
}

TEST(DaemonStartupEvent, CarriesTheBackgroundServiceClass) {
  for (std::uint8_t background : {0, 1, 2}) {
    auto event = daemon_startup_event(DaemonStartup{"Healthy", {0, 1, 0}}, background);
    const auto& observed = std::get<analytics::product::DaemonStartupObserved>(event);
    EXPECT_EQ(static_cast<std::uint8_t>(observed.autostart), background);
    EXPECT_EQ(observed.supervision, analytics::DaemonSupervision{1});
  }
  EXPECT_EQ(std::get<analytics::product::DaemonStartupObserved>(daemon_startup_event({}, 2)).autostart,
            analytics::AutostartState::Unsupported);
}

TEST_F(AnalyticsCommands, ConsentOffStopsCaptureAndSetupReadyIsSentOncePerGeneration) {
  auto state = start();
  EXPECT_EQ(
      call("track_analytics_event", R"({"event":{"kind":"setupStateObserved","state":{"kind":"ready"}}})"),
      resolved("null"));
  EXPECT_EQ(
      call("track_analytics_event", R"({"event":{"kind":"setupStateObserved","state":{"kind":"ready"}}})"),
      resolved("null"));
  ASSERT_TRUE(state->policy()->set_product_analytics_enabled(false));
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"sonar"}})"),
            resolved("null"));
  shutdown_analytics(*state);
  // setup_state_observed is not the full surface's: only the ready marker's event goes out.
  EXPECT_EQ(delivered_names(), (std::vector<std::string>{"app_started", "setup_ready_reached"}));
  EXPECT_TRUE(state->policy()->cached().setup_ready_accepted);
}

TEST_F(AnalyticsCommands, CustomerHostedModeStoresEventsEncryptedAndNeverSendsThem) {
  ::unsetenv("ZEL_SECRET_STORE");
  ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
  std::ofstream(dir.path / "managed-config.json") << R"({"server.base_url":"https://127.0.0.1:8443"})";
  auto state = start();
  ASSERT_EQ(state->mode(), AnalyticsMode::Local);
  ASSERT_TRUE(state->client());
  EXPECT_EQ(call("track_analytics_event", R"({"event":{"kind":"productAreaOpened","area":"sonar"}})"),
            resolved("null"));
  shutdown_analytics(*state); // drains the writer: app_started and the page's event are stored
  const Outcome status = call("analytics_status");
  ASSERT_TRUE(status.resolved) << status.json;
  EXPECT_TRUE(status.json.starts_with(
      R"({"mode":"local","enabled":true,"managedDisabled":false,"local":{"eventCount":2.0,)"))
      << status.json;
  // The database is SQLCipher's: no SQLite header, no event name in the clear.
  std::ifstream db(dir.path / "product-analytics.db", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_FALSE(bytes.starts_with("SQLite format 3"));
  EXPECT_EQ(bytes.find("product_area_opened"), std::string::npos);
  EXPECT_EQ(
      call("export_local_analytics", R"({"output":"/tmp/not-picked.jsonl"})"),
      rejected(
          R"("local analytics export writes only to a file chosen in the save dialog: /tmp/not-picked.jsonl")"));
  EXPECT_EQ(stub.requests(), 0u);
}

TEST_F(AnalyticsCommands, PolicyOffKeepsTheConsentWithoutAClient) {
  std::ofstream(dir.path / "managed-config.json") << R"({"analytics.product.enabled":false})";
  auto disabled = start();
  EXPECT_FALSE(disabled->client());
  EXPECT_TRUE(disabled->policy());
  EXPECT_TRUE(disabled->managed_disabled());
  EXPECT_EQ(call("analytics_status"),
            resolved(R"({"mode":"posthog","enabled":false,"managedDisabled":true,"local":null})"));
  EXPECT_EQ(call("set_analytics_enabled", R"({"enabled":true})"),
            rejected(R"("analytics is disabled by administrator policy")"));
  EXPECT_EQ(call("set_analytics_enabled", R"({"enabled":false})"), resolved("null"));
  EXPECT_EQ(call("repair_local_analytics"),
            rejected(R"("local analytics repair is available only for customer-hosted Orvo")"));
  EXPECT_EQ(stub.requests(), 0u);
}

TEST(AnalyticsCommandTable, TheSettingsCommandsRunOnTheBlockingPool) {
  const CommandTable table = command_table();
  for (std::string_view name :
       {"analytics_status", "set_analytics_enabled", "export_local_analytics", "repair_local_analytics"}) {
    const CommandEntry* entry = table.find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, HandlerKind::Async) << name;
  }
}

} // namespace
} // namespace zel::desktop::testing
