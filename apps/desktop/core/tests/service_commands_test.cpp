// Pass-through commands of the usage, experiment, discovery, activity, log and
// daemon-status views, driven through the dispatch against the stand-in daemon.
#include <fstream>
#include <sstream>

#include "core_fixture.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/json/writer.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

class ServiceCommandsTest : public CoreTest {
protected:
  std::optional<stub::ZeldStub> daemon;
  void SetUp() override {
    manage_state();
    daemon.emplace(socket);
  }
  // The one request the daemon received, as "METHOD target body".
  std::string only_request() const {
    auto requests = daemon->requests();
    if (requests.size() != 1) return std::to_string(requests.size()) + " requests";
    return requests[0].method + " " + requests[0].target + " " + requests[0].body;
  }
};

struct ServiceRelay {
  std::string command, args;
  std::string route, reply; // the daemon's reply body on `route`
  std::string request;      // what the daemon receives
  std::string result;       // what the page receives
};

const std::string kBlock =
    R"({"startMs":0,"endMs":1,"actualEndMs":null,"isActive":true,"isGap":false,"inputTokens":1,"outputTokens":2,)"
    R"("cacheCreationTokens":3,"cacheReadTokens":4,"totalCost":1.5,"models":["opus"],"burnRate":null,"projection":null})";
const std::string kExperiment =
    R"({"key":"k","title":"T","description":"d","visibility":"staff","state":"enabled"})";
const std::string kUpdate =
    R"({"current":"1.4.0","latest":"1.5.0","state":"update_available","channel":"shell","upgrade_hint":"zel update","checked_at":17})";
const std::string kDeployment =
    R"({"hostname":null,"source":"compiled_cloud","locked":false,"pinned":false,"compatibility":"unknown",)"
    R"("error":null,"affected_profiles":[],"fingerprint":"f1"})";
const std::string kEntry =
    R"({"peer_id":"work/api","session":"","room":"","report":{"provider":"p","agent_session_id":"",)"
    R"("agent_session_path":"","host_pid":0,"at_epoch_ms":1,"cwd":"","kind":{"kind":"session_started",)"
    R"("source":"resume"},"meta":{}}})";
const std::string kTotals =
    R"({"inputTokens":1,"outputTokens":2,"cacheCreationTokens":3,"cacheReadTokens":4,"totalCost":3.0})";
const std::string kReport = R"({"rows":[],"blocks":[],"totals":)" + kTotals + "}";
const std::string kSessions = R"({"sessions":[],"agents":[],"totals":)" + kTotals + "}";
const std::string kDashboard =
    R"({"range":"3m","executions":0,"agent_count":0,"active_chats":0,"activity_spark":[],"messages_per_day":[],)"
    R"("messages_per_agent":{"series":[],"series_keys":[],"points":[]},"messages_per_type":{"series":[],)"
    R"("series_keys":[],"points":[]},"tool_volume":[],"tool_call_latency":[],"who_calls_what":{"rows":[],)"
    R"("row_keys":[],"cols":[],"cells":[]},"per_agent":[],"human_sent":0,"human_recv":0,"response_latency":null,)"
    R"("slowest_responses":null})";
const std::string kDiscoveryRecord =
    R"({"discoverable":true,"users":[],"multicast":"unknown","share_room_titles":false,"share_cost":true})";

TEST_F(ServiceCommandsTest, EachCommandSendsItsRequestAndAnswersTheDaemonsRecord) {
  const std::vector<ServiceRelay> cases = {
      // Bounds that are none are left out of the request; dates are sent as given, in any order.
      {"usage_report", R"({"req":{"kind":"daily"}})", "/v1/usageReport", R"({"report":)" + kReport + "}",
       R"(POST /v1/usageReport {"req":{"kind":"daily"}})", kReport},
      {"usage_report", R"({"req":["blocks","2026-02-01",null]})", "/v1/usageReport",
       R"({"report":)" + kReport + "}",
       R"(POST /v1/usageReport {"req":{"kind":"blocks","since":"2026-02-01"}})", kReport},
      {"usage_report", R"({"req":{"kind":"weekly","since":"20260301","until":"2026-01-01","x":1}})",
       "/v1/usageReport", R"({"report":)" + kReport + "}",
       R"(POST /v1/usageReport {"req":{"kind":"weekly","since":"20260301","until":"2026-01-01"}})", kReport},
      {"usage_sessions", R"({"req":{}})", "/v1/usageSessions", R"({"report":)" + kSessions + "}",
       R"(POST /v1/usageSessions {"req":{}})", kSessions},
      {"usage_sessions", R"({"req":{"agent":"p/s","session_id":"u","since":null}})", "/v1/usageSessions",
       R"({"report":)" + kSessions + "}",
       R"(POST /v1/usageSessions {"req":{"agent":"p/s","session_id":"u"}})", kSessions},
      {"dashboard_stats", R"({"profile":"work","range":"3m"})", "/v1/dashboard",
       R"({"snapshot":)" + kDashboard + "}", R"(POST /v1/dashboard {"profile":"work","range":"3m"})",
       kDashboard},
      {"usage_active_block", "{}", "/v1/usageActiveBlock", R"({"block":)" + kBlock + "}",
       "GET /v1/usageActiveBlock ", kBlock},
      {"usage_active_block", "{}", "/v1/usageActiveBlock", R"({"block":null})", "GET /v1/usageActiveBlock ",
       "null"},
      {"list_experiments", "{}", "/v1/listExperiments",
       R"({"snapshot":{"revision":3,"experiments":[)" + kExperiment + "]}}", "GET /v1/listExperiments ",
       R"({"revision":3,"experiments":[)" + kExperiment + "]}"},
      // A key the desktop does not know is sent all the same.
      {"set_experiment", R"({"key":"no.such","enabled":false})", "/v1/setExperiment",
       R"({"experiment":)" + kExperiment + "}", R"(POST /v1/setExperiment {"key":"no.such","enabled":false})",
       kExperiment},
      {"list_discovered", "{}", "/v1/listDiscovered", R"({"snapshot":)" + kDiscoveryRecord + "}",
       "GET /v1/listDiscovered ", kDiscoveryRecord},
      // An empty query leaves the limit at 0 for the daemon to default; a large one passes unchanged.
      {"activity_list", R"({"query":{}})", "/v1/activity", R"({"entries":[]})",
       R"(POST /v1/activity {"query":{"peer":null,"session_uuid":null,"limit":0}})", "[]"},
      {"activity_list", R"({"query":{"peer":"p/s","limit":5000}})", "/v1/activity",
       R"({"entries":[)" + kEntry + "]}",
       R"(POST /v1/activity {"query":{"peer":"p/s","session_uuid":null,"limit":5000}})", "[" + kEntry + "]"},
      {"update_status", "{}", "/v1/update", R"({"update":)" + kUpdate + "}", "GET /v1/update ", kUpdate},
      // The level and the window go as sent; the daemon owns every bound.
      {"log_config", "{}", "/v1/logConfig", R"({"config":{"level":"info"}})", "POST /v1/logConfig null",
       R"({"level":"info"})"},
      {"set_log_level", R"({"level":"verbose"})", "/v1/setLogLevel", R"({"config":{"level":"verbose"}})",
       R"(POST /v1/setLogLevel {"level":"verbose"})", R"({"level":"verbose"})"},
      {"read_log", R"({"source":"daemon","maxBytes":0})", "/v1/readLog",
       R"({"tail":{"text":"","truncated":false}})", R"(POST /v1/readLog {"source":"daemon","max_bytes":0})",
       R"({"text":"","truncated":false})"},
      {"read_log", R"({"source":"desktop","maxBytes":4294967295})", "/v1/readLog",
       R"({"tail":{"text":"line\n","truncated":true}})",
       R"(POST /v1/readLog {"source":"desktop","max_bytes":4294967295})",
       R"({"text":"line\n","truncated":true})"},
      {"deployment_status", "{}", "/v1/deploymentStatus", R"({"status":)" + kDeployment + "}",
       "GET /v1/deploymentStatus ", kDeployment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    daemon.emplace(socket);
    daemon->on(c.route, stub::Reply{.body = c.reply});
    EXPECT_EQ(call(c.command, c.args), resolved(c.result));
    EXPECT_EQ(only_request(), c.request);
  }
}

// Argument errors reach the page as the extraction's text; the daemon is not asked.
TEST_F(ServiceCommandsTest, ArgumentErrorsAreRefusedBeforeTheDaemonIsCalled) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"usage_report", "{}",
       "invalid args `req` for command `usage_report`: command usage_report missing required key req"},
      {"usage_report", R"({"req":{"kind":"Daily"}})",
       "invalid args `req` for command `usage_report`: unknown variant `Daily`, expected one of `daily`, "
       "`weekly`, `monthly`, `blocks`"},
      {"usage_report", R"({"req":{"since":"2026-01-01"}})",
       "invalid args `req` for command `usage_report`: missing field `kind`"},
      {"usage_report", R"({"req":{"kind":"daily","since":1}})",
       "invalid args `req` for command `usage_report`: invalid type: integer `1`, expected a string"},
      {"usage_report", R"({"req":"daily"})",
       "invalid args `req` for command `usage_report`: invalid type: string \"daily\", expected struct "
       "UsageReportRequest"},
      {"usage_sessions", R"({"req":{"agent":false}})",
       "invalid args `req` for command `usage_sessions`: invalid type: boolean `false`, expected a string"},
      {"usage_sessions", R"({"req":null})",
       "invalid args `req` for command `usage_sessions`: invalid type: null, expected struct "
       "UsageSessionsRequest"},
      {"dashboard_stats", R"({"range":"7d"})",
       "invalid args `profile` for command `dashboard_stats`: command dashboard_stats missing required key "
       "profile"},
      {"dashboard_stats", R"({"profile":"work","range":"7D"})",
       "invalid args `range` for command `dashboard_stats`: unknown variant `7D`, expected one of `today`, "
       "`yesterday`, `7d`, `30d`, `3m`, `6m`, `12m`"},
      {"dashboard_stats", R"({"profile":"work","range":"custom"})",
       "invalid args `range` for command `dashboard_stats`: unknown variant `custom`, expected one of "
       "`today`, `yesterday`, `7d`, `30d`, `3m`, `6m`, `12m`"},
      {"dashboard_stats", R"({"profile":"work","range":"90d"})",
       "invalid args `range` for command `dashboard_stats`: unknown variant `90d`, expected one of `today`, "
       "`yesterday`, `7d`, `30d`, `3m`, `6m`, `12m`"},
      {"dashboard_stats", R"({"profile":1,"range":"7d"})",
       "invalid args `profile` for command `dashboard_stats`: invalid type: integer `1`, expected a string"},
      {"set_experiment", R"({"key":"k"})",
       "invalid args `enabled` for command `set_experiment`: command set_experiment missing required key "
       "enabled"},
      {"set_experiment", R"({"key":"k","enabled":"true"})",
       "invalid args `enabled` for command `set_experiment`: invalid type: string \"true\", expected a "
       "boolean"},
      {"set_experiment", R"({"enabled":true})",
       "invalid args `key` for command `set_experiment`: command set_experiment missing required key key"},
      {"activity_list", "{}",
       "invalid args `query` for command `activity_list`: command activity_list missing required key query"},
      {"activity_list", R"({"query":{"limit":4294967296}})",
       "invalid args `query` for command `activity_list`: invalid value: integer `4294967296`, expected u32"},
      {"activity_list", R"({"query":{"peer":5}})",
       "invalid args `query` for command `activity_list`: invalid type: integer `5`, expected a string"},
      {"activity_list", "\x01raw",
       "invalid args `query` for command `activity_list`: command activity_list expected a value for key "
       "query but the IPC call used a bytes payload"},
      {"set_log_level", "{}",
       "invalid args `level` for command `set_log_level`: command set_log_level missing required key level"},
      {"set_log_level", R"({"level":3})",
       "invalid args `level` for command `set_log_level`: invalid type: integer `3`, expected a string"},
      {"read_log", R"({"maxBytes":1})",
       "invalid args `source` for command `read_log`: command read_log missing required key source"},
      {"read_log", R"({"source":"Daemon","maxBytes":1})",
       "invalid args `source` for command `read_log`: unknown variant `Daemon`, expected `daemon` or "
       "`desktop`"},
      {"read_log", R"({"source":"daemon"})",
       "invalid args `maxBytes` for command `read_log`: command read_log missing required key maxBytes"},
      {"read_log", R"({"source":"daemon","maxBytes":4294967296})",
       "invalid args `maxBytes` for command `read_log`: invalid value: integer `4294967296`, expected u32"},
      {"read_log", R"({"source":"daemon","maxBytes":-1})",
       "invalid args `maxBytes` for command `read_log`: invalid value: integer `-1`, expected u32"},
      {"read_log", R"({"source":"daemon","maxBytes":1.5})",
       "invalid args `maxBytes` for command `read_log`: invalid type: floating point `1.5`, expected u32"},
      {"read_log", R"({"source":"daemon","maxBytes":1e3})",
       "invalid args `maxBytes` for command `read_log`: invalid type: floating point `1000.0`, expected u32"},
      {"read_log", R"({"source":"daemon","maxBytes":"262144"})",
       "invalid args `maxBytes` for command `read_log`: invalid type: string \"262144\", expected u32"},
      {"read_log", R"({"source":"daemon","maxBytes":null})",
       "invalid args `maxBytes` for command `read_log`: invalid type: null, expected u32"},
  };
  for (const auto& [command, args, text] : cases) {
    SCOPED_TRACE(command + " " + args);
    EXPECT_EQ(call(command, args), rejected(json::quoted(text)));
  }
  EXPECT_EQ(daemon->requests().size(), 0u);
}

// Refusals keep the daemon's status mapping; a stopped daemon is DaemonOffline for every command.
TEST_F(ServiceCommandsTest, DaemonFailuresReachThePageAsIpcErrors) {
  daemon->on("/v1/setExperiment", stub::Reply{.status = 409, .body = R"({"error":"experiment is locked"})"});
  EXPECT_EQ(call("set_experiment", R"({"key":"k","enabled":true})"),
            rejected(R"({"kind":"Conflict","message":"experiment is locked"})"));
  daemon->on("/v1/usageSessions",
             stub::Reply{.status = 409, .body = R"({"error":"agent selector is ambiguous"})"});
  EXPECT_EQ(call("usage_sessions", R"({"req":{"agent":"dev"}})"),
            rejected(R"({"kind":"Conflict","message":"agent selector is ambiguous"})"));
  daemon->on("/v1/setLogLevel", stub::Reply{.status = 400, .body = R"({"error":"unknown level"})"});
  EXPECT_EQ(call("set_log_level", R"({"level":"verbose"})"),
            rejected(R"({"kind":"Invalid","message":"unknown level"})"));
  daemon->on("/v1/update", stub::Reply{.status = 500, .body = "{}"});
  EXPECT_EQ(call("update_status"),
            rejected(R"({"kind":"Internal","message":"HTTP 500 Internal Server Error"})"));

  daemon.reset();
  for (const auto& [command, args] : std::vector<std::pair<std::string, std::string>>{
           {"usage_report", R"({"req":{"kind":"daily"}})"},
           {"usage_sessions", R"({"req":{}})"},
           {"dashboard_stats", R"({"profile":"p","range":"today"})"},
           {"usage_active_block", "{}"},
           {"list_experiments", "{}"},
           {"list_discovered", "{}"},
           {"activity_list", R"({"query":{}})"},
           {"set_experiment", R"({"key":"k","enabled":true})"},
           {"update_status", "{}"},
           {"deployment_status", "{}"},
           {"log_config", "{}"},
           {"set_log_level", R"({"level":"info"})"},
           {"read_log", R"({"source":"daemon","maxBytes":1})"},
       }) {
    auto outcome = call(command, args);
    EXPECT_FALSE(outcome.resolved) << command;
    EXPECT_TRUE(outcome.json.starts_with(R"({"kind":"DaemonOffline","message":)"))
        << command << " " << outcome.json;
  }
}

// The usage reports have their own 2-second deadline, named by route.
TEST_F(ServiceCommandsTest, AUsageReportTheDaemonDoesNotAnswerTimesOutAsDaemonOffline) {
  daemon->on("/v1/usageReport", stub::Reply{.never_answer = true});
  EXPECT_EQ(call("usage_report", R"({"req":{"kind":"daily"}})"),
            rejected(R"({"kind":"DaemonOffline","message":"daemon request timed out: /v1/usageReport"})"));
}

TEST_F(ServiceCommandsTest, CommandsNeedTheState) {
  Core bare{runtime, events, &windows, command_table()};
  for (std::string command :
       {"usage_report", "usage_active_block", "list_experiments", "list_discovered", "activity_list",
        "update_status", "deployment_status", "read_log", "daemon_health", "start_daemon"}) {
    auto [invoke, reply] = make_invoke(command, "{}");
    bare.invoke(std::move(invoke));
    EXPECT_EQ(await_outcome(reply), rejected(json::quoted(state_error_text(command))));
  }
}

// A live follow: lines reach the page as `log-line` events; a second start or
// stop ends the stream; with the daemon down the start fails and the previous
// follow has ended all the same.
TEST_F(ServiceCommandsTest, LogFollowForwardsLinesAndOneFollowIsCurrent) {
  const std::string target = R"({"target":{"profile":"","scope":"","handle":"@ada"}})";
  daemon->on("/v1/logs", stub::Reply{.chunks = {"abc\r\nsecond li", "ne\n"}, .hold_open = true});
  EXPECT_EQ(call("stop_logs"), resolved("null"));
  EXPECT_EQ(call("start_logs", target), resolved("null"));
  ASSERT_TRUE(events.wait_for("log-line", 2));
  EXPECT_EQ(events.payloads("log-line"), (std::vector<std::string>{R"("abc\r")", R"("second line")"}));
  EXPECT_EQ(only_request(),
            R"(POST /v1/logs {"target":{"profile":"","scope":"","handle":"@ada"},"follow":true})");

  auto state = core.state();
  auto first = state->log_follow.get();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(call("start_logs", target), resolved("null"));
  EXPECT_TRUE(first->triggered());
  auto second = state->log_follow.get();
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->triggered());
  EXPECT_EQ(call("stop_logs"), resolved("null"));
  EXPECT_TRUE(second->triggered());
  EXPECT_FALSE(state->log_follow.get().has_value());

  EXPECT_EQ(call("start_logs", target), resolved("null"));
  auto third = state->log_follow.get();
  daemon.reset();
  auto offline = call("start_logs", target);
  EXPECT_FALSE(offline.resolved);
  EXPECT_NE(offline.json.find(R"("kind":"DaemonOffline")"), std::string::npos) << offline.json;
  EXPECT_TRUE(third->triggered());
  EXPECT_EQ(call("start_logs", R"({"target":7})").resolved, false);
}

// The daemon banner's health: stored in the state, replaced only by a start
// that succeeded, which also tells the page.
TEST_F(ServiceCommandsTest, StartDaemonPublishesItsHealthAndAFailureKeepsTheStoredOne) {
  auto state = core.state();
  EXPECT_EQ(call("daemon_health"), resolved(R"({"kind":"healthy"})"));
  EXPECT_EQ(
      call("start_daemon"),
      rejected(
          R"({"kind":"Internal","message":"Zel could not start the daemon. Reopen Zel or check the desktop logs."})"));

  state->start_daemon = [] { return std::expected<DaemonHealth, std::string>(HealthForeignDaemon{"2.0.0"}); };
  const std::string foreign = R"({"kind":"foreignDaemon","runningVersion":"2.0.0"})";
  EXPECT_EQ(call("start_daemon"), resolved(foreign));
  EXPECT_EQ(events.payloads("daemon-health-event"), std::vector<std::string>{foreign});
  EXPECT_EQ(call("daemon_health"), resolved(foreign));

  state->start_daemon = [] { return std::expected<DaemonHealth, std::string>(std::unexpected("no socket")); };
  EXPECT_EQ(call("start_daemon"), rejected(R"({"kind":"Internal","message":"no socket"})"));
  EXPECT_EQ(call("daemon_health"), resolved(foreign));
  EXPECT_EQ(events.payloads("daemon-health-event").size(), 1u);
}

// reveal_logs_dir with a recording `xdg-open` first on PATH and the
// configuration directory not there yet.
class RevealLogsTest : public ServiceCommandsTest {
protected:
  std::filesystem::path config = dir.path / "config";
  std::string saved_path;
  void SetUp() override {
    ServiceCommandsTest::SetUp();
    std::filesystem::create_directories(dir.path / "bin");
    std::ofstream(dir.path / "bin/xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << (dir.path / "opened").string()
        << "\"\nexit \"${OPENER_EXIT:-0}\"\n";
    std::filesystem::permissions(dir.path / "bin/xdg-open", std::filesystem::perms::owner_all);
    saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ((dir.path / "bin").string() + ":" + saved_path).c_str(), 1);
    ::setenv("ZEL_CONFIG_DIR", config.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", saved_path.c_str(), 1);
    ::unsetenv("ZEL_CONFIG_DIR");
    ::unsetenv("OPENER_EXIT");
  }
  std::string opened() const {
    std::ifstream in(dir.path / "opened");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(RevealLogsTest, CreatesTheFolderAndOpensItWithoutTheDaemon) {
  daemon.reset();
  EXPECT_EQ(call("reveal_logs_dir"), resolved("null"));
  EXPECT_TRUE(std::filesystem::is_directory(config / "logs"));
  EXPECT_EQ(opened(), (config / "logs").string() + "\n");
}

// The page words an internal failure as one to look up in the log: the log
// has it, with the command that met it.
TEST_F(RevealLogsTest, AnInternalFailureIsLoggedWithItsCommand) {
  const LogCapture log(dir.path / "desktop-logs");
  ::setenv("OPENER_EXIT", "4", 1);
  EXPECT_EQ(call("reveal_logs_dir"),
            rejected(R"({"kind":"Internal","message":"xdg-open failed: the handler failed"})"));
  EXPECT_NE(log.text().find("[zel_desktop::commands][WARN] command failed command=reveal_logs_dir "
                            "error=xdg-open failed: the handler failed\n"),
            std::string::npos)
      << log.text();
}

TEST_F(RevealLogsTest, AFileInTheWayOrAFailingOpenerIsAnInternalError) {
  ::setenv("OPENER_EXIT", "4", 1);
  EXPECT_EQ(call("reveal_logs_dir"),
            rejected(R"({"kind":"Internal","message":"xdg-open failed: the handler failed"})"));

  std::filesystem::remove_all(config / "logs");
  std::ofstream(config / "logs") << "kept";
  auto outcome = call("reveal_logs_dir");
  EXPECT_FALSE(outcome.resolved);
  EXPECT_NE(outcome.json.find(R"("kind":"Internal")"), std::string::npos) << outcome.json;
  EXPECT_TRUE(std::filesystem::is_regular_file(config / "logs"));
  EXPECT_EQ(opened(), (config / "logs").string() + "\n"); // only the first call reached the opener
}

} // namespace
} // namespace zel::desktop::testing
