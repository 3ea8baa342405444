// Pass-through commands of the experiment, log and daemon-status views,
// driven through the dispatch against the stand-in daemon.
#include "core_fixture.hpp"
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

struct Relayed {
  std::string command, args;
  std::string route, reply; // the daemon's reply body on `route`
  std::string request;      // what the daemon receives
  std::string result;       // what the page receives
};

const std::string kExperiment =
    R"({"key":"k","title":"T","description":"d","visibility":"staff","state":"enabled"})";
const std::string kUpdate =
    R"({"current":"1.4.0","latest":"1.5.0","state":"update_available","channel":"shell","upgrade_hint":"zel update","checked_at":17})";
const std::string kDeployment =
    R"({"hostname":null,"source":"compiled_cloud","locked":false,"pinned":false,"compatibility":"unknown",)"
    R"("error":null,"affected_profiles":[],"fingerprint":"f1"})";

TEST_F(ServiceCommandsTest, EachCommandSendsItsRequestAndAnswersTheDaemonsRecord) {
  const std::vector<Relayed> cases = {
      {"list_experiments", "{}", "/v1/listExperiments",
       R"({"snapshot":{"revision":3,"experiments":[)" + kExperiment + "]}}", "GET /v1/listExperiments ",
       R"({"revision":3,"experiments":[)" + kExperiment + "]}"},
      // A key the desktop does not know is sent all the same.
      {"set_experiment", R"({"key":"no.such","enabled":false})", "/v1/setExperiment",
       R"({"experiment":)" + kExperiment + "}", R"(POST /v1/setExperiment {"key":"no.such","enabled":false})",
       kExperiment},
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
      {"set_experiment", R"({"key":"k"})",
       "invalid args `enabled` for command `set_experiment`: command set_experiment missing required key "
       "enabled"},
      {"set_experiment", R"({"key":"k","enabled":"true"})",
       "invalid args `enabled` for command `set_experiment`: invalid type: string \"true\", expected a "
       "boolean"},
      {"set_experiment", R"({"enabled":true})",
       "invalid args `key` for command `set_experiment`: command set_experiment missing required key key"},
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
    EXPECT_EQ(call(command, args), rejected(json_string(text)));
  }
  EXPECT_EQ(daemon->requests().size(), 0u);
}

// Refusals keep the daemon's status mapping; a stopped daemon is DaemonOffline for every command.
TEST_F(ServiceCommandsTest, DaemonFailuresReachThePageAsIpcErrors) {
  daemon->on("/v1/setExperiment", stub::Reply{.status = 409, .body = R"({"error":"experiment is locked"})"});
  EXPECT_EQ(call("set_experiment", R"({"key":"k","enabled":true})"),
            rejected(R"({"kind":"Conflict","message":"experiment is locked"})"));
  daemon->on("/v1/setLogLevel", stub::Reply{.status = 400, .body = R"({"error":"unknown level"})"});
  EXPECT_EQ(call("set_log_level", R"({"level":"verbose"})"),
            rejected(R"({"kind":"Invalid","message":"unknown level"})"));
  daemon->on("/v1/update", stub::Reply{.status = 500, .body = "{}"});
  EXPECT_EQ(call("update_status"),
            rejected(R"({"kind":"Internal","message":"HTTP 500 Internal Server Error"})"));

  daemon.reset();
  for (const auto& [command, args] : std::vector<std::pair<std::string, std::string>>{
           {"list_experiments", "{}"},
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

TEST_F(ServiceCommandsTest, CommandsNeedTheState) {
  Core bare{runtime, events, &windows};
  for (std::string command : {"list_experiments", "update_status", "deployment_status", "read_log"}) {
    auto [invoke, reply] = make_invoke(command, "{}");
    bare.invoke(std::move(invoke));
    EXPECT_EQ(await_outcome(reply), rejected(json_string(state_error_text(command))));
  }
}

}  // namespace
}  // namespace zel::desktop::testing
