// The agent, runtime, account and peer-chat commands driven through the
// dispatch against the stand-in daemon's world: the request each makes, the
// result or error the page gets, and the guards that stop hostile input
// before the daemon is asked.
#include <fstream>
#include <sstream>

#include "core_fixture.hpp"
#include "world.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/json/writer.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

class AgentCommandsTest : public CoreTest {
protected:
  std::optional<stub::ZeldStub> daemon;
  std::shared_ptr<stub::World> world;
  void SetUp() override {
    manage_state();
    serve_world();
  }
  // A fresh stand-in with the committed world.
  void serve_world() {
    daemon.reset();
    daemon.emplace(socket);
    auto loaded =
        stub::World::load(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    world = std::move(*loaded);
    world->serve(*daemon);
  }
  // The requests the daemon received, as "METHOD target body", events stream left out.
  std::string requests() const {
    std::string out;
    for (const auto& r : daemon->requests()) {
      if (r.target == "/v1/events") continue;
      if (!out.empty()) out += "\n";
      out += r.method + " " + r.target + (r.body.empty() ? "" : " " + r.body);
    }
    return out;
  }
};

struct Case {
  std::string command, args;
  std::string request; // what the daemon receives
  Outcome page;        // what the page gets; a long one is given by its start and "..."
};

// `actual` is `expected`, or starts with it when that ends in "...".
bool matches(std::string_view actual, std::string_view expected) {
  if (expected.ends_with("...")) return actual.starts_with(expected.substr(0, expected.size() - 3));
  return actual == expected;
}

const std::string kAda = R"({"profile":"","scope":"","handle":"ada/claude-desktop"})";
const std::string kNobody = R"({"profile":"","scope":"","handle":"ada/nobody"})";

TEST_F(AgentCommandsTest, EachCommandSendsItsRequestAndAnswersFromTheWorld) {
  const std::vector<Case> cases =
      {
          {"list_peers", R"({})", R"(GET /v1/list)",
           resolved(
               R"([{"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent...)")},
          {"peer_status", R"({"target":)" + kAda + R"(})", R"(POST /v1/status {"target":)" + kAda + R"(})",
           resolved(
               R"({"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent_...)")},
          {"peer_status", R"({"target":["work","orvo-desktop",""]})",
           R"(POST /v1/status {"target":{"profile":"work","scope":"orvo-desktop","handle":""}})",
           resolved(
               R"({"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent_...)")},
          {"peer_status", R"({"target":{"profile":"","scope":"","handle":"ada/nobody"}})",
           R"(POST /v1/status {"target":{"profile":"","scope":"","handle":"ada/nobody"}})",
           rejected(R"({"kind":"NotFound"})")},
          {"ensure_peer",
           R"({"opts":{"profile":"work","scope":"","cwd":"/","agent_name":"A","host":"","team_name":"","teammate_name":"","host_pid":0,"agent_session_provider":"","agent_session_id":"","agent_session_path":"","runtime_spawn_command":"codex","runtime_spawn_args":["--model","o3; rm -rf /"],"runtime_spawn_cwd":"/tmp","runtime_env_allowlist":["OPENAI_API_KEY"]}})",
           R"(POST /v1/ensure {"opts":{"profile":"work","scope":"","cwd":"/","agent_name":"A","agent_description":"",)"
           R"("host":"","team_name":"","teammate_name":"","host_pid":0,"agent_session_provider":"","agent_session_id":"",)"
           R"("agent_session_path":"","auto_session":false,"room":"","host_session":"","runtime_mode":"",)"
           R"("runtime_transport":"","runtime_spawn_command":"codex","runtime_spawn_args":["--model","o3; rm -rf /"],)"
           R"("runtime_spawn_cwd":"/tmp","runtime_env_allowlist":["OPENAI_API_KEY"],"runtime_auth_mode":"",...)",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"stop_peer", R"({"target":)" + kAda + R"(,"keep":true})",
           R"(POST /v1/stop {"target":)" + kAda + R"(,"keep":true})", resolved(R"(null)")},
          {"restart_peer", R"({"target":)" + kAda + R"(})", R"(POST /v1/restart {"target":)" + kAda + R"(})",
           resolved(
               R"({"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent_...)")},
          {"runtime_permissions", R"({"target":)" + kAda + R"(})",
           R"(POST /v1/runtimePermissions {"target":)" + kAda + R"(})", resolved(R"([])")},
          {"decide_runtime_permission", R"({"target":)" + kAda + R"(,"id":"rp-1","outcome":"expired"})",
           R"(POST /v1/decideRuntimePermission {"target":)" + kAda + R"(,"id":"rp-1","outcome":"expired"})",
           // An ask the daemon does not hold: refused, with the daemon's reason.
           rejected(R"({"kind":"Conflict","message":"permission request rp-1 is not pending"})")},
          {"clear_runtime_permission_rules", R"({"target":)" + kAda + R"(})",
           R"(POST /v1/clearRuntimePermissionRules {"target":)" + kAda + R"(})", resolved(R"(2)")},
          {"accounts", R"({})", R"(GET /v1/accounts)",
           resolved(
               R"([{"profile":"work","base_url":"https://orvo.example","signed_in":true,"auth_kind":"api_key","auth_state":"active"},{"pro...)")},
          {"whoami", R"({"profile":" work "})", R"(POST /v1/whoami {"profile":" work "})",
           resolved(R"({"id":"","email":"","first_name":"","last_name":"","role":"","handle":""})")},
          {"sign_out_account", R"({"profile":"  "})", R"(POST /v1/signOutAccount {"profile":"default"})",
           resolved(R"(null)")},
          {"delete_local_account_data", R"({"profile":" work\u3000"})",
           R"(POST /v1/deleteLocalAccountData {"profile":"work"})", resolved(R"(null)")},
          {"delete_account", R"({"profile":" work "})", R"(POST /v1/deleteAccount {"profile":" work "})",
           resolved(R"(null)")},
          {"cancel_sign_in", R"({"attempt":"a1"})", "", resolved(R"(null)")},
          {"list_sessions", R"({"target":)" + kAda + R"(})",
           R"(POST /v1/listSessions {"target":)" + kAda + R"(})",
           resolved(
               R"([{"id":"default","room":"c-launch","provider":"claude-code","agent_session_id":"s-default","runtime_template_id":"","hos...)")},
          {"detach_session", R"({"target":)" + kAda + R"(,"hostSession":""})",
           R"(POST /v1/detachSession {"target":)" + kAda + R"(,"host_session":""})", resolved(R"(null)")},
          {"restart_session", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
           R"(POST /v1/restartSession {"target":)" + kAda + R"(,"host_session":"default"})",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"interrupt_runtime_turn", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
           R"(POST /v1/interruptRuntimeTurn {"target":)" + kAda + R"(,"host_session":"default"})",
           resolved(R"(null)")},
          {"compact_runtime_session", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
           R"(POST /v1/compactRuntimeSession {"target":)" + kAda + R"(,"host_session":"default"})",
           resolved(R"(null)")},
          {"runtime_gauges", R"({"target":)" + kAda + R"(})",
           R"(POST /v1/runtimeGauges {"target":)" + kAda + R"(})", resolved(R"([])")},
          {"runtime_settings", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
           R"(POST /v1/runtimeSettings {"target":)" + kAda + R"(,"host_session":"default"})",
           resolved(
               R"({"model":null,"reasoning_effort":null,"approval_policy":null,"sandbox_mode":null,"web_search":null,"compact_at_tokens":null})")},
          {"set_runtime_settings",
           R"({"target":)" + kAda + R"(,"hostSession":"default","settings":{"compact_at_tokens":0}})",
           R"(POST /v1/setRuntimeSettings {"target":)" + kAda +
               R"(,"host_session":"default","settings":{"model":null,"reasoning_effort":null,"approval_policy":null,"sandbox_mode":null,"web_search":null,"compact_at_tokens":0}})",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"runtime_models", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
           R"(POST /v1/runtimeModels {"target":)" + kAda + R"(,"host_session":"default"})",
           resolved(
               R"([{"id":"o3","display_name":"o3","is_default":true},{"id":"gpt-5","display_name":"","is_default":false}])")},
          {"runtime_defaults", R"({})", R"(POST /v1/runtimeDefaults {})",
           resolved(
               R"({"compact_at_tokens":null,"permission_timeout_secs":null,"resume":null,"idle_secs":null,"question_timeout_secs":null,"ro...)")},
          {"set_runtime_defaults", R"({"defaults":{"room_activity":"tools","resume":true}})",
           R"(POST /v1/setRuntimeDefaults {"defaults":{"compact_at_tokens":null,"permission_timeout_secs":null,"resume":true,"idle_secs":null,"question_timeout_secs":null,"room_activity":"tools","room_owner_approvals":null,"docker_sandbox":null}})",
           resolved(
               R"({"compact_at_tokens":null,"permission_timeout_secs":null,"resume":null,"idle_secs":null,"question_timeout_secs":null,"ro...)")},
          {"save_runtime_template",
           R"({"target":)" + kAda +
               R"(,"template":{"host_session":"default","provider":"codex","transport":"stdio","spawn_command":"codex-acp","spawn_args":["--x"],"spawn_cwd":"/tmp","env_allowlist":["HOME"]}})",
           R"(POST /v1/saveRuntimeTemplate {"target":)" + kAda +
               R"(,"template":{"host_session":"default","provider":"codex","transport":"stdio","spawn_command":"codex-acp","spawn_args":["--x"],"spawn_cwd":"/tmp","env_allowlist":["HOME"],"auth_mode":"","runtime_version":"","sandbox":null,"codex":{"control_channel":"stdio","disposition_tools_version":0},"apply_mode":"new_sessions_only"}})",
           resolved(
               R"({"status":{"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"...)")},
          {"disable_runtime_template", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
           R"(POST /v1/disableRuntimeTemplate {"target":)" + kAda + R"(,"host_session":"default"})",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"reset_runtime_sandbox", R"({"target":)" + kAda + R"(,"hostSession":"","discardChanges":false})",
           R"(POST /v1/resetRuntimeSandbox {"target":)" + kAda +
               R"(,"host_session":"","discard_changes":false})",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"test_runtime",
           R"({"template":{"host_session":"","provider":"claude","transport":"stdio","spawn_command":""}})", R"(POST /v1/testRuntime {"template":{"host_session":"","provider":"claude","transport":"stdio","spawn_command":"","spawn_args":[],"spawn_cwd":"","env_allowlist":[],"auth_mode":"","runtime_version":"","sandbox":null,"codex":{"control_channel":"stdio","disposition_tools_version":0},"apply_mode":"new_sessions_only"}})",
           resolved(R"({"ok":false,"message":"","child_pid":0})")},
          {"docker_sandbox_support", R"({})", R"(POST /v1/dockerSandboxSupport {})",
           resolved(R"({"installed":false,"usable":false,"executable":"","version":"","message":""})")},
          {"operator_instructions", R"({"target":)" + kAda + R"(})",
           R"(POST /v1/operatorInstructions {"target":)" + kAda + R"(})",
           resolved(R"({"source":null,"picked_at":null,"has_content":false})")},
          {"set_operator_instructions", R"({"target":)" + kAda + R"(})",
           R"(POST /v1/setOperatorInstructions {"target":)" + kAda + R"(,"briefing":null})",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"set_operator_instructions",
           R"({"target":)" + kAda +
               R"(,"briefing":{"content":"Be brief.","source":"brief.md","picked_at":17}})",
           R"(POST /v1/setOperatorInstructions {"target":)" + kAda +
               R"(,"briefing":{"content":"Be brief.","source":"brief.md","picked_at":17}})",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"read_operator_briefing_file", R"({"path":"notes/brief.md"})",
           R"(POST /v1/readOperatorBriefingFile {"path":"notes/brief.md"})",
           resolved(R"({"content":"","filename":""})")},
          {"reveal_agent_api_key", R"({"target":)" + kAda + R"(})",
           R"(POST /v1/revealAgentApiKey {"target":)" + kAda + R"(})", resolved(R"("")")},
          {"replace_agent_api_key", R"({"target":)" + kAda + R"(,"apiKey":" sk-new "})",
           R"(POST /v1/replaceAgentApiKey {"target":)" + kAda + R"(,"api_key":" sk-new "})",
           resolved(
               R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
          {"inbox", R"({"target":)" + kAda + R"(})", R"(POST /v1/inbox {"target":)" + kAda + R"(})",
           resolved(R"([])")},
          {"send", R"({"target":)" + kAda + R"(,"chatId":"c-launch","content":"","recipientIds":[]})",
           R"(POST /v1/send {"target":)" + kAda + R"(,"chat_id":"c-launch","content":"","recipient_ids":[]})",
           resolved(R"({"message_id":"","warnings":[]})")},
          {"reply", R"({"target":)" + kAda + R"(,"msgId":"m-1","text":"ok"})",
           R"(POST /v1/reply {"target":)" + kAda + R"(,"msg_id":"m-1","text":"ok"})",
           resolved(R"({"message_id":"","warnings":[]})")},
          {"ack", R"({"target":)" + kAda + R"(,"msgId":"m-1"})",
           R"(POST /v1/ack {"target":)" + kAda + R"(,"msg_id":"m-1"})", resolved(R"(null)")},
          {"chats", R"({"target":)" + kAda + R"(})", R"(POST /v1/chats {"target":)" + kAda + R"(})",
           resolved(R"([])")},
          {"chat_history", R"({"target":)" + kAda + R"(,"chatId":"c-launch","page":0,"pageSize":4294967295})",
           R"(POST /v1/chatHistory {"target":)" + kAda +
               R"(,"chat_id":"c-launch","page":0,"page_size":4294967295})",
           resolved(R"([])")},
          {"participants", R"({"target":)" + kAda + R"(,"chatId":"c-launch"})",
           R"(POST /v1/participants {"target":)" + kAda + R"(,"chat_id":"c-launch"})",
           resolved(
               R"([{"id":"u-ada","handle":"ada","name":"Ada Lovelace","kind":"user","role":"owner","status":"active","room_service":null},...)")},
          {"peers", R"({"target":)" + kAda + R"(})", R"(POST /v1/peers {"target":)" + kAda + R"(})",
           resolved(R"([])")},
          {"start_chat", R"({"target":)" + kAda + R"(})", R"(POST /v1/startChat {"target":)" + kAda + R"(})",
           resolved(R"({"id":"","title":"","task_id":"","updated_at":"","last_message_at":null})")},
          {"add_participant",
           R"({"target":)" + kAda + R"(,"chatId":"c-launch","participantId":"u-grace","role":""})",
           R"(POST /v1/addParticipant {"target":)" + kAda +
               R"(,"chat_id":"c-launch","participant_id":"u-grace","role":""})",
           resolved(R"(null)")},
          {"remove_participant",
           R"({"target":)" + kAda + R"(,"chatId":"c-launch","participantId":"u-grace"})",
           R"(POST /v1/removeParticipant {"target":)" + kAda +
               R"(,"chat_id":"c-launch","participant_id":"u-grace"})",
           resolved(R"(null)")},
          {"rooms", R"({"profile":"personal"})", R"(POST /v1/rooms {"profile":"personal"})",
           resolved(R"([])")},
          {"account_room_snapshot", R"({"profile":"work"})",
           R"(POST /v1/accountRoomSnapshot {"profile":"work"})",
           resolved(
               R"({"rooms":[{"id":"c-launch","title":"Desktop launch","task_id":"","updated_at":"2026-12-17T08:42:00Z","last_message_at":"...)")},
          {"refresh_account_rooms", R"({"profile":"work","reason":"direct_open"})",
           R"(POST /v1/refreshAccountRooms {"profile":"work","reason":"direct_open"})",
           resolved(
               R"({"rooms":[{"id":"c-launch","title":"Desktop launch","task_id":"","updated_at":"2026-12-17T08:42:00Z","last_message_at":"...)")},
          {"default_agent", R"({"profile":"work"})", R"(POST /v1/defaultAgent {"profile":"work"})",
           resolved(R"("work/orvo-desktop")")},
          {"set_default_agent", R"({"profile":"work","peer":""})",
           R"(POST /v1/setDefaultAgent {"profile":"work","peer":""})", resolved(R"(null)")},
          {"archive_peer", R"({"target":)" + kAda + R"(,"opts":{"reason":"manual","remote_presence":""}})",
           R"(POST /v1/archive {"target":)" + kAda +
               R"(,"opts":{"reason":"manual","remote_presence":"","force":false}})",
           resolved(
               R"({"id":"","reason":"manual","archived_at":0,"profile":"","scope":"","cwd":"","handle":"","agent_id":"","agent_name":"","remote_presence":""})")},
          {"archives", R"({})", R"(GET /v1/archives)", resolved(R"([])")},
          {"purge_archive", R"({"id":""})", R"(POST /v1/purgeArchive {"id":""})", resolved(R"(null)")},
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    serve_world();
    auto outcome = call(c.command, c.args);
    EXPECT_EQ(outcome.resolved, c.page.resolved) << outcome.json;
    EXPECT_PRED2(matches, outcome.json, c.page.json);
    EXPECT_PRED2(matches, requests(), c.request);
  }
}

// Arguments that do not read are refused with the frame's text, the first
// failing argument in reading order; the daemon is never asked.
TEST_F(AgentCommandsTest, ArgumentsThatDoNotReadAreRefusedBeforeTheDaemon) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"stop_peer", R"({"target":)" + kAda + "}",
       "invalid args `keep` for command `stop_peer`: command stop_peer missing required key keep"},
      {"stop_peer", R"({"target":)" + kAda + R"(,"keep":"true"})",
       "invalid args `keep` for command `stop_peer`: invalid type: string \"true\", expected a boolean"},
      {"stop_peer", R"({"target":{"profile":"","scope":""},"keep":7})",
       "invalid args `target` for command `stop_peer`: missing field `handle`"},
      {"decide_runtime_permission", R"({"target":)" + kAda + R"(,"id":"r","outcome":"allow"})",
       "invalid args `outcome` for command `decide_runtime_permission`: unknown variant `allow`, expected "
       "one of "
       "`allow_once`, `allow_always`, `deny_once`, `deny_always`, `cancelled`, `expired`"},
      {"chat_history", R"({"target":)" + kAda + R"(,"chatId":"c","page":-1,"pageSize":1})",
       "invalid args `page` for command `chat_history`: invalid value: integer `-1`, expected u32"},
      {"chat_history", R"({"target":)" + kAda + R"(,"chatId":"c","page":4294967296,"pageSize":1})",
       "invalid args `page` for command `chat_history`: invalid value: integer `4294967296`, expected u32"},
      {"send", R"({"target":)" + kAda + R"(,"chatId":"c","content":"x","recipientIds":null})",
       "invalid args `recipientIds` for command `send`: invalid type: null, expected a sequence"},
      {"participants", "{}",
       "invalid args `target` for command `participants`: command participants missing required key target"},
      {"set_default_agent", R"({"profile":"work","peer":null})",
       "invalid args `peer` for command `set_default_agent`: invalid type: null, expected a string"},
      {"refresh_account_rooms", R"({"profile":"work","reason":"directOpen"})",
       "invalid args `reason` for command `refresh_account_rooms`: unknown variant `directOpen`, expected "
       "one of "
       "`startup`, `reconnect`, `inbox`, `direct_open`, `foreground`, `retry`"},
      {"set_operator_instructions", R"({"target":)" + kAda + R"(,"briefing":{"content":"c","source":"s"}})",
       "invalid args `briefing` for command `set_operator_instructions`: missing field `picked_at`"},
      {"archive_peer", R"({"target":)" + kAda + R"(,"opts":{"remote_presence":""}})",
       "invalid args `opts` for command `archive_peer`: missing field `reason`"},
      {"set_runtime_settings",
       R"({"target":)" + kAda + R"(,"hostSession":"h","settings":{"web_search":"yes"}})",
       "invalid args `settings` for command `set_runtime_settings`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"reset_runtime_sandbox", R"({"target":)" + kAda + R"(,"hostSession":"h","discardChanges":1})",
       "invalid args `discardChanges` for command `reset_runtime_sandbox`: invalid type: integer `1`, "
       "expected a "
       "boolean"},
      {"replace_agent_api_key", R"({"target":)" + kAda + "}",
       "invalid args `apiKey` for command `replace_agent_api_key`: command replace_agent_api_key missing "
       "required "
       "key apiKey"},
      {"sign_out_account", "\x01raw",
       "invalid args `profile` for command `sign_out_account`: command sign_out_account expected a value for "
       "key "
       "profile but the IPC call used a bytes payload"},
      {"cancel_sign_in", R"({"attempt":3})",
       "invalid args `attempt` for command `cancel_sign_in`: invalid type: integer `3`, expected a string"},
  };
  for (const auto& [command, args, text] : cases) {
    SCOPED_TRACE(command + " " + args);
    EXPECT_EQ(call(command, args), rejected(json::quoted(text)));
  }
  EXPECT_EQ(requests(), "");
}

std::string ensure_with(std::string_view fields) {
  return R"({"opts":{"profile":"work","scope":"","cwd":"","agent_name":"A","host":"","team_name":"",)"
         R"("teammate_name":"","host_pid":0,"agent_session_provider":"","agent_session_id":"",)"
         R"("agent_session_path":"")" +
         std::string(fields) + "}}";
}
std::string template_with(std::string_view fields) {
  return R"({"host_session":"","provider":"codex","transport":"stdio")" + std::string(fields) + "}";
}

// What the page chooses to spawn reaches the daemon as given: a program by
// its path, a relative or missing folder, any environment name; the daemon
// decides. Only a NUL byte, which no program start can carry, is refused
// (Invalid, nothing sent).
TEST_F(AgentCommandsTest, SpawnChoicesReachTheDaemonAsGivenExceptANulByte) {
  const std::string invalid = R"({"kind":"Invalid","message":")";
  const std::vector<std::pair<std::string, std::string>> refused = {
      {R"(,"runtime_spawn_command":"co\u0000dex")", "runtime command contains a NUL byte"},
      {R"(,"runtime_spawn_args":["ok","a\u0000b"])", "runtime argument contains a NUL byte"},
      {R"(,"runtime_spawn_cwd":"/tmp\u0000x")", "runtime working directory contains a NUL byte"},
      {R"(,"cwd":"/\u0000")", "agent working directory contains a NUL byte"},
      {R"(,"runtime_env_allowlist":["PATH","A\u0000"])", "environment variable name contains a NUL byte"},
  };
  for (const auto& [fields, message] : refused) {
    SCOPED_TRACE(fields);
    EXPECT_EQ(call("ensure_peer", ensure_with(fields)), rejected(invalid + message + R"("})"));
  }
  EXPECT_EQ(call("test_runtime", R"({"template":)" + template_with(R"(,"spawn_command":"a\u0000")") + "}"),
            rejected(invalid + R"(runtime command contains a NUL byte"})"));
  EXPECT_EQ(requests(), "");

  const std::vector<std::string> chosen = {
      R"("spawn_command":"/usr/local/bin/codex --wrapper")", R"x("spawn_args":["$(id)","; ls"])x",
      R"("spawn_cwd":"relative/dir")", R"("env_allowlist":["A=B","1X",""])"};
  std::string fields;
  for (const auto& field : chosen)
    fields += "," + field;
  for (const char* command : {"test_runtime", "save_runtime_template"}) {
    SCOPED_TRACE(command);
    serve_world();
    const std::string target =
        std::string(command) == "save_runtime_template" ? R"("target":)" + kAda + "," : "";
    EXPECT_TRUE(call(command, "{" + target + R"("template":)" + template_with(fields) + "}").resolved);
    for (const auto& field : chosen)
      EXPECT_NE(requests().find(field), std::string::npos) << field << " in " << requests();
  }
  serve_world();
  EXPECT_TRUE(call("ensure_peer",
                   ensure_with(R"(,"cwd":"/no/such/dir","runtime_spawn_command":"../bin/codex",)"
                               R"("runtime_spawn_cwd":"/no/such/dir","runtime_env_allowlist":["A=B"])"))
                  .resolved);
  const std::string sent = requests();
  for (const char* field : {R"("cwd":"/no/such/dir")", R"("runtime_spawn_command":"../bin/codex")",
                            R"("runtime_spawn_cwd":"/no/such/dir")", R"("runtime_env_allowlist":["A=B"])"})
    EXPECT_NE(sent.find(field), std::string::npos) << field << " in " << sent;
}

// The daemon's refusals keep its status mapping; the desktop adds no text.
TEST_F(AgentCommandsTest, DaemonRefusalsReachThePageAsIpcErrors) {
  daemon.reset();
  daemon.emplace(socket);
  daemon->on("/v1/stop", stub::Reply{.status = 404, .body = R"({"error":"peer has no running worker"})"});
  EXPECT_EQ(call("stop_peer", R"({"target":)" + kAda + R"(,"keep":false})"),
            rejected(R"({"kind":"NotRunning","message":"peer has no running worker"})"));
  daemon->on("/v1/replaceAgentApiKey",
             stub::Reply{.status = 400, .body = R"({"error":"key belongs to another agent"})"});
  EXPECT_EQ(call("replace_agent_api_key", R"({"target":)" + kAda + R"(,"apiKey":"zk-secret"})"),
            rejected(R"({"kind":"Invalid","message":"key belongs to another agent"})"));
  daemon->on("/v1/archive", stub::Reply{.status = 409, .body = R"({"error":"agent still looks alive"})"});
  EXPECT_EQ(call("archive_peer", R"({"target":)" + kAda + R"(,"opts":["remote_missing",""]})"),
            rejected(R"({"kind":"Conflict","message":"agent still looks alive"})"));
  daemon->on("/v1/runtimeSettings", stub::Reply{.status = 500, .body = "{}"});
  EXPECT_EQ(call("runtime_settings", R"({"target":)" + kAda + R"(,"hostSession":"h"})"),
            rejected(R"({"kind":"Internal","message":"HTTP 500 Internal Server Error"})"));
  // A reply without its field is a decoding failure, never an empty list.
  daemon->on("/v1/peers", stub::Reply{.body = "{}"});
  auto undecoded = call("peers", R"({"target":)" + kAda + "}");
  EXPECT_TRUE(undecoded.json.starts_with(R"({"kind":"DaemonOffline","message":"decoding response: )"))
      << undecoded.json;

  daemon.reset();
  for (auto [command, args] : std::vector<std::pair<std::string, std::string>>{
           {"list_peers", "{}"},
           {"accounts", "{}"},
           {"account_room_snapshot", R"({"profile":"work"})"},
           {"sign_out_account", R"({"profile":"work"})"},
           {"docker_sandbox_support", "{}"},
       }) {
    auto outcome = call(command, args);
    EXPECT_TRUE(outcome.json.starts_with(R"({"kind":"DaemonOffline","message":)"))
        << command << " " << outcome.json;
  }
}

// Only the waiting attempt with exactly that id is cancelled; its signal fires.
// An answer the core cannot read still reaches the page as the daemon being
// out of reach; the log says which command met it and what could not be read,
// once however often the page retries, and without the text values the
// daemon sent.
TEST_F(AgentCommandsTest, AnUnreadableAnswerIsLoggedOncePerFailureWithoutItsValues) {
  const auto logs = dir.path / "desktop-logs";
  ASSERT_TRUE(install_log_sink({.to_stdout = false, .app_log_dir = {}, .config_log_dir = logs}));
  struct Restore {
    ~Restore() { (void)install_log_sink({.to_stdout = false, .app_log_dir = {}, .config_log_dir = {}}); }
  } restore;
  const auto logged = [&] {
    flush_log();
    std::ifstream in(logs / "desktop.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  daemon.reset();
  daemon.emplace(socket);
  daemon->on("/v1/list", stub::Reply{.body = R"({"peers":[{"state":"hibernating","peer":{}}]})"});
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(
        call("list_peers").json.starts_with(R"({"kind":"DaemonOffline","message":"decoding response: )"));
  daemon->on("/v1/accounts", stub::Reply{.body = R"({"accounts":"zk-secret-token"})"});
  EXPECT_TRUE(call("accounts").json.find("zk-secret-token") !=
              std::string::npos); // the page's text is the reader's
  daemon->on("/v1/stop", stub::Reply{.status = 404, .body = R"({"error":"peer has no running worker"})"});
  EXPECT_FALSE(call("stop_peer", R"({"target":)" + kAda + R"(,"keep":false})").resolved);

  const std::string text = logged();
  const std::string line = "[zel_desktop::commands][WARN] daemon answer could not be read";
  std::size_t count = 0;
  for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << text;
  EXPECT_NE(text.find(line + " command=list_peers error=decoding response: unknown variant `hibernating`"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(line + " command=accounts error=decoding response: invalid type: string \"…\""),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("zk-secret-token"), std::string::npos) << text;
}

TEST(UnreadableAnswers, QuotedValuesAreLeftOutAndNamesKept) {
  EXPECT_EQ(without_quoted_values(R"(invalid type: string "a\"b", expected `x` at line 1)"),
            R"(invalid type: string "…", expected `x` at line 1)");
  EXPECT_EQ(without_quoted_values(R"(unknown variant `z`, expected one of `a`)"),
            R"(unknown variant `z`, expected one of `a`)");
  EXPECT_EQ(without_quoted_values(R"(x "open\)"), R"(x "…)");
  EXPECT_EQ(without_quoted_values(R"("" and "")"), R"("…" and "…")");
}

TEST_F(AgentCommandsTest, CancelSignInCancelsOnlyTheWaitingAttemptOfThatId) {
  auto state = core.state();
  client::CancelSignal signal;
  state->sign_in_attempt.set(ActiveSignIn{"Attempt-1", signal});
  EXPECT_EQ(call("cancel_sign_in", R"({"attempt":"attempt-1"})"), resolved("null"));
  EXPECT_FALSE(signal.triggered());
  EXPECT_TRUE(state->sign_in_attempt.get().has_value());
  EXPECT_EQ(call("cancel_sign_in", R"({"attempt":"Attempt-1"})"), resolved("null"));
  EXPECT_TRUE(signal.triggered());
  EXPECT_FALSE(state->sign_in_attempt.get().has_value());
  EXPECT_EQ(call("cancel_sign_in", R"({"attempt":"Attempt-1"})"), resolved("null"));
  EXPECT_EQ(requests(), "");
}

TEST_F(AgentCommandsTest, CommandsNeedTheState) {
  Core bare{runtime, events, &windows, command_table()};
  for (std::string command : {"list_peers", "accounts", "stop_peer", "cancel_sign_in", "ensure_peer",
                              "docker_sandbox_support", "sign_out_account"}) {
    auto [invoke, reply] = make_invoke(command, "{}");
    bare.invoke(std::move(invoke));
    EXPECT_EQ(await_outcome(reply), rejected(json::quoted(state_error_text(command))));
  }
  EXPECT_EQ(requests(), "");
}

// Restores PATH when the test ends.
struct PathFor {
  std::string saved;
  explicit PathFor(const std::filesystem::path& dir) : saved(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", dir.c_str(), 1);
  }
  ~PathFor() { ::setenv("PATH", saved.c_str(), 1); }
};

// Only web and mail links reach the opener, exactly as the page sent them;
// every other scheme and anything that is not an absolute URL is refused.
TEST_F(AgentCommandsTest, OpenInOrvoHandsOnlyWebAndMailLinksToTheOpener) {
  const auto bin = dir.path / "bin";
  std::filesystem::create_directories(bin);
  const auto seen = dir.path / "opened";
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << seen.string() << "'\n"
           << "case \"$1\" in *fail*) exit 4;; esac\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  PathFor path(bin);

  const std::string refusal =
      R"({"kind":"Invalid","message":"refusing to open non-web URL (http/https/mailto only): )";
  for (std::string url :
       {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "ftp://h/x", "zel://localhost/",
        "vscode://open", "/etc/passwd", "relative/page", "", "http//x", "  fIlE:///x"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(call("open_in_orvo", R"({"url":)" + json::quoted(url) + "}"),
              rejected(refusal + url + R"("})"));
  }
  EXPECT_FALSE(std::filesystem::exists(seen));

  for (std::string url : {"https://orvo.example/a/ada", "HTTP://Orvo.example/R", " http://x.example/ ",
                          "mailto:grace@example.com"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(call("open_in_orvo", R"({"url":)" + json::quoted(url) + "}"), resolved("null"));
  }
  std::ifstream lines(seen);
  std::string all((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
  EXPECT_EQ(
      all,
      "https://orvo.example/a/ada\nHTTP://Orvo.example/R\n http://x.example/ \nmailto:grace@example.com\n");

  // The opener's failure is logged once, under its own message, without the URL.
  const LogCapture log(dir.path / "desktop-logs");
  auto failed = call("open_in_orvo", R"({"url":"https://fail.example/"})");
  EXPECT_FALSE(failed.resolved);
  EXPECT_TRUE(failed.json.starts_with(R"({"kind":"Internal","message":"internal error: )")) << failed.json;
  const std::string logged = log.text();
  EXPECT_NE(
      logged.find("[zel_desktop::commands][WARN] desktop external URL open failed error=internal error: "),
      std::string::npos)
      << logged;
  EXPECT_EQ(logged.find("command failed"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("fail.example"), std::string::npos) << logged;
  EXPECT_EQ(
      call("open_in_orvo", R"({"link":"https://x"})"),
      rejected(json::quoted("invalid args `url` for command `open_in_orvo`: command open_in_orvo missing "
                            "required key url")));
}

// Sets the home variables for one test and puts them back when it ends.
struct HomeFor {
  static constexpr const char* kNames[] = {"HOME", "USERPROFILE", "HOMEDRIVE", "HOMEPATH"};
  std::vector<std::optional<std::string>> saved;
  explicit HomeFor(const std::optional<std::filesystem::path>& home) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    if (home) ::setenv("HOME", home->c_str(), 1);
  }
  ~HomeFor() {
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (saved[i])
        ::setenv(kNames[i], saved[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }
};

// The status line is wired in the current user's Claude Code settings; every
// outcome is a value, only a bad `force` rejects the call.
TEST_F(AgentCommandsTest, InstallStatuslineAnswersEveryOutcomeAsAValue) {
  const auto home = dir.path / "home";
  const auto settings = home / ".claude" / "settings.json";
  std::filesystem::create_directories(settings.parent_path());
  HomeFor env(home);

  EXPECT_EQ(call("install_statusline", "{}"),
            rejected(json::quoted(
                "invalid args `force` for command `install_statusline`: command install_statusline "
                "missing required key force")));
  EXPECT_FALSE(std::filesystem::exists(settings));

  EXPECT_EQ(call("install_statusline", R"({"force":false})"),
            resolved(R"({"kind":"installed","chained":false})"));
  EXPECT_TRUE(std::filesystem::exists(settings));

  // Another tool's status line is kept behind ours unless forced out.
  std::ofstream(settings) << R"({"statusLine":{"type":"command","command":"my-line"}})";
  EXPECT_EQ(call("install_statusline", R"({"force":false})"),
            resolved(R"({"kind":"installed","chained":true})"));
  std::ofstream(settings) << R"({"statusLine":{"type":"command","command":"my-line"}})";
  EXPECT_EQ(call("install_statusline", R"({"force":true})"),
            resolved(R"({"kind":"installed","chained":false})"));

  std::ofstream(settings) << "{not json";
  auto broken = call("install_statusline", R"({"force":false})");
  EXPECT_TRUE(broken.resolved);
  EXPECT_TRUE(broken.json.starts_with(R"({"kind":"failed","reason":")")) << broken.json;

  HomeFor none(std::nullopt);
  EXPECT_EQ(call("install_statusline", R"({"force":false})"),
            resolved(R"({"kind":"failed","reason":"Claude Code home is not set"})"));
}

} // namespace
} // namespace zel::desktop::testing
