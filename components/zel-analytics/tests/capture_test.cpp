#include <gtest/gtest.h>

#include "test_files.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "zel/analytics/capture.hpp"
#include "zel/analytics/control.hpp"
#include "zel/analytics/properties.hpp"
#include "zel/json/writer.hpp"
#include "zel/platform/file_lock.hpp"

namespace a = zel::analytics;
namespace fs = std::filesystem;
using zel::platform::Uuid;
using S = a::AnalyticsSurface;
using E = a::AnalyticsEmitter;

namespace {

fs::path capture_dir(const std::string& name) {
  return zel::analytics::testing::fresh_dir("zel-capture-", name);
}
using zel::analytics::testing::slurp;

std::string text(const zel::json::Value& v) {
  std::string out;
  zel::json::Writer w(out);
  if (v.is_string())
    w.string(v.as_string());
  else if (v.is_bool())
    w.boolean(v.as_bool());
  else if (v.kind() == zel::json::Kind::Unsigned)
    w.unsigned_integer(v.as_unsigned());
  else
    out = "<other>";
  return out;
}

std::string keys(const a::Properties& p) {
  std::string out;
  for (const auto& [k, v] : p)
    out += k + "=" + text(v) + " ";
  return out;
}

struct RecordingSink final : a::AnalyticsSink {
  std::expected<void, a::AnalyticsError> capture(const a::AnalyticsEvent& e) override {
    std::lock_guard l(m);
    events.push_back(e);
    durable.push_back(false);
    return {};
  }
  std::expected<void, a::AnalyticsError> capture_durable(const a::AnalyticsEvent& e) override {
    std::lock_guard l(m);
    events.push_back(e);
    durable.push_back(true);
    return {};
  }
  void flush() override {}
  void shutdown() override {}
  std::mutex m;
  std::vector<a::AnalyticsEvent> events;
  std::vector<bool> durable;
};

} // namespace

TEST(ControlRecord, WrittenFormAndStrictReader) {
  a::AnalyticsControlState s;
  s.setup_ready_generation = Uuid::parse("0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B");
  s.setup_ready_occurred_at_ms = -5;
  EXPECT_EQ(a::control_state_text(s),
            "{\n  \"schemaVersion\": 1,\n  \"productAnalyticsEnabled\": true,\n  \"setupReadyGeneration\": "
            "\"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b\",\n  \"setupReadyEventId\": null,\n  "
            "\"setupReadyOccurredAtMs\": "
            "-5,\n  \"setupReadyAccepted\": false\n}\n");
  EXPECT_EQ(a::parse_control_state(a::control_state_text(s)), s);
  auto minimal = a::parse_control_state(" {\"productAnalyticsEnabled\":false,\"schemaVersion\":1}\r\n");
  ASSERT_TRUE(minimal);
  EXPECT_FALSE(minimal->product_analytics_enabled);
  EXPECT_FALSE(minimal->setup_ready_accepted);
  struct Bad {
    std::string in, message_start;
  };
  for (const Bad& bad : std::vector<Bad>{
           {R"({"productAnalyticsEnabled":true})", "missing field `schemaVersion`"},
           {R"({"schemaVersion":1})", "missing field `productAnalyticsEnabled`"},
           {R"({"schemaVersion":1,"productAnalyticsEnabled":true,"x":1})", "unknown field `x`"},
           {R"({"schemaVersion":1,"schemaVersion":1,"productAnalyticsEnabled":true})",
            "duplicate field `schemaVersion`"},
           {R"({"schemaVersion":1.0,"productAnalyticsEnabled":true})", "invalid type: floating point `1.0`"},
           {R"({"schemaVersion":-1,"productAnalyticsEnabled":true})", "invalid type: integer `-1`"},
           {R"({"schemaVersion":1,"productAnalyticsEnabled":null})", "invalid type: null"},
           {R"({"schemaVersion":1,"productAnalyticsEnabled":true,"setupReadyEventId":"nope"})",
            "UUID parsing failed: "},
           {R"([1,true])", "invalid type: sequence, expected struct AnalyticsControlState"},
           {"\xEF\xBB\xBF{\"schemaVersion\":1,\"productAnalyticsEnabled\":true}", ""},
       }) {
    auto r = a::parse_control_state(bad.in);
    ASSERT_FALSE(r) << bad.in;
    EXPECT_TRUE(r.error().starts_with(bad.message_start)) << r.error();
  }
}

TEST(ControlRecord, OpenCreatesWithConsentOnAndKeepsAnExistingChoice) {
  const fs::path dir = capture_dir("open") / "cfg";
  auto policy = a::open_analytics_policy(dir, true);
  ASSERT_TRUE(policy) << policy.error().text();
  EXPECT_TRUE(fs::exists(dir / "analytics-control.lock"));
  EXPECT_TRUE(a::read_control_state(dir / "analytics-control.json")->product_analytics_enabled);
  EXPECT_EQ((*policy)->consent()->path, dir / "analytics-control.json");

  ASSERT_TRUE((*policy)->set_product_analytics_enabled(false));
  EXPECT_FALSE((*policy)->consent()->flag);
  auto reopened = a::open_analytics_policy(dir, true);
  ASSERT_TRUE(reopened);
  EXPECT_FALSE((*reopened)->cached().product_analytics_enabled);

  std::ofstream(dir / "analytics-control.json") << R"({"schemaVersion":2,"productAnalyticsEnabled":true})";
  auto refused = a::open_analytics_policy(dir, true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "analytics control file is invalid at " +
                                        (dir / "analytics-control.json").string() +
                                        ": unsupported analytics control schema version");
  EXPECT_EQ(slurp(dir / "analytics-control.json"), R"({"schemaVersion":2,"productAnalyticsEnabled":true})");
}

TEST(ControlRecord, SetupReadyReservationIsHandedOutUntilAccepted) {
  const fs::path dir = capture_dir("reserve");
  auto policy = *a::open_analytics_policy(dir, true);
  const Uuid generation = Uuid::random_v4();
  auto first = policy->reserve_setup_ready(generation);
  ASSERT_TRUE(first && *first);
  auto again = policy->reserve_setup_ready(generation);
  ASSERT_TRUE(again && *again);
  EXPECT_EQ((*again)->event_id, (*first)->event_id);
  EXPECT_EQ((*again)->occurred_at_ms, (*first)->occurred_at_ms);
  EXPECT_FALSE(*policy->accept_setup_ready(generation, Uuid::random_v4()));
  EXPECT_TRUE(*policy->accept_setup_ready(generation, (*first)->event_id));
  EXPECT_FALSE(*policy->accept_setup_ready(generation, (*first)->event_id));
  const auto written = fs::last_write_time(dir / "analytics-control.json");
  auto done = policy->reserve_setup_ready(generation);
  ASSERT_TRUE(done);
  EXPECT_FALSE(*done);
  EXPECT_EQ(fs::last_write_time(dir / "analytics-control.json"), written);
  auto other = policy->reserve_setup_ready(Uuid::random_v4());
  ASSERT_TRUE(other && *other);
  EXPECT_NE((*other)->event_id, (*first)->event_id);
  EXPECT_FALSE(policy->cached().setup_ready_accepted);
}

TEST(ControlRecord, LockHeldByAnotherProcessTimesOutAfterTwoSeconds) {
  const fs::path dir = capture_dir("locked");
  auto policy = *a::open_analytics_policy(dir, true);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    auto held = zel::platform::lock_file(dir / "analytics-control.lock", std::chrono::milliseconds(1),
                                         std::chrono::milliseconds(0));
    char c = held ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::sleep(3);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  const auto start = std::chrono::steady_clock::now();
  auto r = policy->set_product_analytics_enabled(false);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(),
            "analytics control lock timed out at " + (dir / "analytics-control.lock").string());
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  EXPECT_TRUE(policy->consent()->flag);
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
}

TEST(Properties, EnvelopeOwnValuesAndHostBuckets) {
  auto started =
      a::frontend_event_properties(a::product::AppStarted{a::LaunchMode::Tray}, E::Desktop, S::Full);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->name, "app_started");
  EXPECT_EQ(started->properties.size(), 12u);
  EXPECT_EQ(text(started->properties.at("launch_mode")), "\"tray\"");
  EXPECT_EQ(text(started->properties.at("contract_version")), "1");
  EXPECT_EQ(text(started->properties.at("$process_person_profile")), "false");
  EXPECT_EQ(text(started->properties.at("memory_bucket")), "\"unknown\"");

  auto refused = a::frontend_event_properties(a::product::SetupStateObserved{a::setup_state::Ready{}},
                                              E::Desktop, S::Full);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(),
            "analytics event setup_state_observed cannot be emitted from Full/Desktop");
  auto state = a::frontend_event_properties(
      a::product::SetupStateObserved{a::setup_state::CliActionRequired{a::CliActionReason::NeedsPath}},
      E::Desktop, S::Public);
  ASSERT_TRUE(state);
  EXPECT_EQ(text(state->properties.at("reason")), "\"needs_path\"");
  EXPECT_EQ(a::frontend_event_properties(a::product::ArtifactShared{}, E::Desktop, S::Public).error().text(),
            "analytics event artifact_shared cannot be emitted from Public/Desktop");

  auto completed = a::frontend_event_properties(
      a::product::SetupStepCompleted{a::step_completion::CliInstall{
          a::InstallAction::Repair, a::cli_result::NeedsUserAction{a::CliUserActionDetail::NeedsPathEntry}}},
      E::Desktop, S::Full);
  ASSERT_TRUE(completed);
  EXPECT_EQ(text(completed->properties.at("outcome")), "\"needs_user_action\"");
  EXPECT_EQ(text(completed->properties.at("detail")), "\"needs_path_entry\"");
  auto setting =
      a::frontend_event_properties(a::product::DaemonBackgroundSettingChanged{false}, E::Desktop, S::Full);
  EXPECT_EQ(text(setting->properties.at("enabled")), "false");
  EXPECT_FALSE(a::event_allowed(a::product::DaemonBackgroundSettingChanged{}, E::Daemon, S::Daemon));
  EXPECT_TRUE(a::event_allowed(a::product::DaemonProcessStarted{}, E::Daemon, S::Daemon));
  for (S s : {S::Public, S::Full, S::Daemon})
    EXPECT_FALSE(a::event_allowed(a::product::DaemonProcessStarted{}, E::Desktop, s));

  EXPECT_EQ(a::compute_host_buckets("x86_64", 2).logical_cpu_bucket, "1_2");
  EXPECT_EQ(a::compute_host_buckets("arm64", 16).host_arch, "aarch64");
  EXPECT_EQ(a::compute_host_buckets("amd64", 17).logical_cpu_bucket, "17_32");
  EXPECT_EQ(a::compute_host_buckets("riscv64", 64).logical_cpu_bucket, "33_plus");
  EXPECT_EQ(a::compute_host_buckets("riscv64", 64).host_arch, "other");
  EXPECT_EQ(a::compute_host_buckets("", 0).logical_cpu_bucket, "unknown");
}

TEST(ErrorReports, PropertiesOwnersAndPanicComponents) {
  auto crash = a::error_report_properties(
      a::frontend_report::ReactRenderCrash{a::ErrorArea::Settings, a::FrontendErrorClass::TypeError},
      E::Desktop, S::Full);
  ASSERT_TRUE(crash);
  EXPECT_EQ(crash->fingerprint, "zel:react_render:settings:type_error");
  EXPECT_EQ(crash->title, "Zel React render crash");
  EXPECT_TRUE(crash->handled);
  EXPECT_FALSE(crash->flush_now);
  EXPECT_EQ(text(crash->properties.at("error_class")), "\"type_error\"");
  EXPECT_FALSE(a::error_report_properties(a::frontend_report::ReactRenderCrash{}, E::Daemon, S::Daemon));
  EXPECT_FALSE(a::error_report_properties(a::report::ApplicationPanic{a::PanicProcess::Desktop}, E::Daemon,
                                          S::Daemon));
  EXPECT_FALSE(
      a::error_report_properties(a::report::ApplicationPanic{a::PanicProcess::Daemon}, E::Desktop, S::Full));
  auto panic = a::error_report_properties(
      a::report::ApplicationPanic{a::PanicProcess::Daemon, a::PanicComponent::Host}, E::Daemon, S::Daemon);
  ASSERT_TRUE(panic);
  EXPECT_TRUE(panic->flush_now);
  EXPECT_EQ(panic->level, "fatal");
  EXPECT_EQ(text(panic->properties.at("emitter")), "\"daemon\"");

  EXPECT_EQ(a::component_for_panic_path(std::nullopt), a::PanicComponent::Unknown);
  EXPECT_EQ(a::component_for_panic_path("/src/components/zel-transportx/a.cpp"),
            a::PanicComponent::Transport);
  EXPECT_EQ(a::component_for_panic_path("/src/apps/desktop/components/zel-host/x"),
            a::PanicComponent::Desktop);
  EXPECT_EQ(a::component_for_panic_path("C:\\apps\\desktop\\x"), a::PanicComponent::Unknown);

  using namespace a;
  EXPECT_FALSE(setup_failure_of(step_completion::SignIn{SignInMethod::Browser, SignInOutcome::Cancelled}));
  EXPECT_EQ(setup_failure_of(step_completion::SignIn{SignInMethod::Browser, SignInOutcome::Failed})->detail,
            SetupFailureDetail::AuthenticationFailed);
  EXPECT_EQ(setup_failure_of(
                step_completion::ClaudePluginInstall{
                    PluginInstallAction::Update, plugin_result::Failed{PluginFailureDetail::InstallFailed}})
                ->detail,
            SetupFailureDetail::InstallFailed);
}

TEST(Capture, ConsentFromTheFileEventIdentityAndFilters) {
  const fs::path dir = capture_dir("capture");
  auto policy = *a::open_analytics_policy(dir, true);
  auto identity = *a::open_installation_identity(dir);
  auto sink = std::make_shared<RecordingSink>();
  auto client = *a::AnalyticsClient::create(identity, sink, S::Full, E::Desktop);
  client->share_consent(policy->consent());

  ASSERT_EQ(a::capture_product_event(*client, a::product::AppStarted{}), a::CaptureOutcome::Captured);
  ASSERT_EQ(a::capture_product_event(*client, a::product::AppStarted{}), a::CaptureOutcome::Captured);
  ASSERT_EQ(sink->events.size(), 2u);
  const a::AnalyticsEvent& e = sink->events[0];
  EXPECT_EQ(e.name, "app_started");
  EXPECT_NE(e.event_id, sink->events[1].event_id);
  EXPECT_EQ(e.installation_id, identity->load());
  EXPECT_EQ(e.properties.at("$insert_id").as_string(), e.event_id.text());
  EXPECT_FALSE(sink->durable[0]);

  // Another process switches consent off: the next capture sees it.
  a::AnalyticsControlState off = *a::read_control_state(dir / "analytics-control.json");
  off.product_analytics_enabled = false;
  std::ofstream(dir / "analytics-control.json") << a::control_state_text(off);
  EXPECT_EQ(a::capture_product_event(*client, a::product::AppStarted{}), a::CaptureOutcome::NotCaptured);
  EXPECT_FALSE(client->consent()->flag);
  fs::remove(dir / "analytics-control.json");
  EXPECT_EQ(a::capture_product_event(*client, a::product::AppStarted{}), a::CaptureOutcome::NotCaptured);
  ASSERT_TRUE(policy->set_product_analytics_enabled(true));

  const a::GivenIdentity given{Uuid::random_v4(), 1234};
  ASSERT_EQ(a::capture_product_event(*client, a::product::SetupReadyReached{}, given),
            a::CaptureOutcome::Captured);
  EXPECT_TRUE(sink->durable.back());
  EXPECT_EQ(sink->events.back().event_id, given.event_id);
  EXPECT_EQ(sink->events.back().occurred_at_ms, 1234);

  auto refused = a::capture_product_event(*client, a::product::SetupStateObserved{a::setup_state::Ready{}});
  ASSERT_FALSE(refused);

  auto report = a::capture_error_report(
      *client, a::frontend_report::JavascriptUnhandled{a::JavascriptErrorMechanism::UnhandledRejection,
                                                       a::FrontendErrorClass::RangeError});
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->flush_now);
  const a::AnalyticsEvent& ex = sink->events.back();
  EXPECT_EQ(ex.name, "$exception");
  EXPECT_EQ(keys(ex.properties).find("app_version=") != std::string::npos, true);
  EXPECT_EQ(ex.properties.count("contract_version"), 1u);
  EXPECT_EQ(ex.properties.at("$exception_fingerprint").as_string(),
            "zel:javascript:unhandled_rejection:range_error");
  EXPECT_EQ(ex.properties.count("$exception_list"), 1u);
  EXPECT_EQ(ex.properties.size(), 14u) << keys(ex.properties);

  a::Properties odd{{"launch_mode", zel::json::Value::string("x")},
                    {"$lib", zel::json::Value::string("y")},
                    {"$insert_id", zel::json::Value::string("z")},
                    {"", zel::json::Value::string("")}};
  auto built = a::build_product_event(Uuid::random_v4(), "app_started", odd, E::Desktop, S::Full,
                                      Uuid::random_v4(), 0);
  EXPECT_EQ(keys(built.properties).find("$lib"), std::string::npos);
  EXPECT_EQ(built.properties.count(""), 1u);
  EXPECT_EQ(built.properties.at("$insert_id").as_string(), built.event_id.text());
}
