// The agent, runtime, account and peer-chat commands driven through the
// dispatch against the stand-in daemon's world: the request each makes, the
// result or error the page gets, and the guards that stop hostile input
// before the daemon is asked.
#include "core_fixture.hpp"
#include "world.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

class AgentCommandsTest : public CoreTest {
protected:
  // Optional so that it can be torn down and rebuilt on the same socket within one test. It is
  // empty until serve_world() has run, and requests() dereferences it without a check, so that
  // order matters.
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
    // The path starts from ZEL_SOURCE_DIR and is not written relative to the working directory.
    // Loading the file anew each time undoes what earlier commands changed in memory.
    auto loaded = stub::World::load(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
    // ASSERT_TRUE may stand only in a function returning void, so this helper has to stay void. On
    // a failed load it leaves here, before the dereference, and prints the loader's error.
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    // The previous world is let go only now, after the daemon that served it has been destroyed.
    world = std::move(*loaded);
    // Comes last because it needs both a live daemon and a loaded world.
    world->serve(*daemon);
  }
  // The requests the daemon received, as "METHOD target body", events stream left out.
  std::string requests() const {
    // One line per request, in the order daemon->requests() lists them. A stop_peer call gives
    // POST /v1/stop followed by its JSON, and list_peers gives just GET /v1/list.
    std::string out;
    for (const auto& r : daemon->requests()) {
      // No row of the table expects this stream, so its line would break an exact match. Only this
      // exact target is skipped; the same path with a query string would still be listed.
      if (r.target == "/v1/events") continue;
      // The newline goes between entries and never at the end, so a single request equals a
      // one-line expectation, while a second, unexpected one leaves more text behind it.
      if (!out.empty()) out += "\n";
      // The space before the body is added only when there is one; otherwise a GET without a body
      // would end in a blank and miss its expected text.
      out += r.method + " " + r.target + (r.body.empty() ? "" : " " + r.body);
    }
    return out;
  }
};

// One row of the table: what the page calls, and what must be seen at either end. Rows are filled
// by position, and swapping args and request would still compile, since both are strings.
struct Case {
  // args is JSON as the page writes it. Top-level names of two words are camelCase (hostSession,
  // msgId), while names inside opts, template, settings and defaults are snake_case already. A
  // target may be an object or an array of three strings.
  std::string command, args;
  // Key order and spacing count. Fields the page left out appear with their defaults: archive_peer
  // passes no force, and the daemon sees force as false. An empty text means that no request may
  // be sent at all, as for cancel_sign_in.
  std::string request;  // what the daemon receives
  Outcome page;         // what the page gets; a long one is given by its start and "..."
};

// `actual` is `expected`, or starts with it when that ends in "...".
bool matches(std::string_view actual, std::string_view expected) {
  // Drops the three dots and compares the rest as a prefix: ab... accepts ab and abc but not a.
  // Dots on their own accept anything, so a row should keep enough text in front of them to tell
  // answers apart.
  if (expected.ends_with("...")) return actual.starts_with(expected.substr(0, expected.size() - 3));
  // An empty expectation ends up here, so it matches only an empty text and not everything.
  return actual == expected;
}

// Names the peer by handle alone, with profile and scope empty. It is spliced into both the
// arguments and the expected request, so a command that altered, dropped or reordered a part of
// the target would fail its row.
const std::string kAda = R"({"profile":"","scope":"","handle":"ada/claude-desktop"})";
const std::string kNobody = R"({"profile":"","scope":"","handle":"ada/nobody"})";

// Each row runs against a new world, so rows can be added, removed or moved without affecting one
// another. Take detach_session: the page passes hostSession as an empty string, the daemon must
// see POST /v1/detachSession with host_session still empty, and the page must get null. Many
// answers are blank records or null, so it is the request text that tells whether an argument got
// through.
TEST_F(AgentCommandsTest, EachCommandSendsItsRequestAndAnswersFromTheWorld) {
  const std::vector<Case> cases = {
      {"list_peers", R"({})",
       R"(GET /v1/list)",
       resolved(R"([{"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent...)")},
      {"peer_status", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/status {"target":)" + kAda + R"(})",
       resolved(R"({"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent_...)")},
      {"peer_status", R"({"target":["work","orvo-desktop",""]})",
       R"(POST /v1/status {"target":{"profile":"work","scope":"orvo-desktop","handle":""}})",
       resolved(R"({"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent_...)")},
      {"peer_status", R"({"target":{"profile":"","scope":"","handle":"ada/nobody"}})",
       R"(POST /v1/status {"target":{"profile":"","scope":"","handle":"ada/nobody"}})",
       rejected(R"({"kind":"NotFound"})")},
      {"ensure_peer", R"({"opts":{"profile":"work","scope":"","cwd":"/","agent_name":"A","host":"","team_name":"","teammate_name":"","host_pid":0,"agent_session_provider":"","agent_session_id":"","agent_session_path":"","runtime_spawn_command":"codex","runtime_spawn_args":["--model","o3; rm -rf /"],"runtime_spawn_cwd":"/tmp","runtime_env_allowlist":["OPENAI_API_KEY"]}})",
       R"(POST /v1/ensure {"opts":{"profile":"work","scope":"","cwd":"/","agent_name":"A","agent_description":"",)"
       R"("host":"","team_name":"","teammate_name":"","host_pid":0,"agent_session_provider":"","agent_session_id":"",)"
       R"("agent_session_path":"","auto_session":false,"room":"","host_session":"","runtime_mode":"",)"
       R"("runtime_transport":"","runtime_spawn_command":"codex","runtime_spawn_args":["--model","o3; rm -rf /"],)"
       R"("runtime_spawn_cwd":"/tmp","runtime_env_allowlist":["OPENAI_API_KEY"],"runtime_auth_mode":"",...)",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"stop_peer", R"({"target":)" + kAda + R"(,"keep":true})",
       R"(POST /v1/stop {"target":)" + kAda + R"(,"keep":true})",
       resolved(R"(null)")},
      {"restart_peer", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/restart {"target":)" + kAda + R"(})",
       resolved(R"({"peer":{"scope":"orvo-desktop","profile":"work","cwd":"/home/ada/src/orvo-desktop","agent_id":"ag-orvo-desktop","agent_...)")},
      {"runtime_permissions", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/runtimePermissions {"target":)" + kAda + R"(})",
       resolved(R"([])")},
      {"decide_runtime_permission", R"({"target":)" + kAda + R"(,"id":"rp-1","outcome":"expired"})",
       R"(POST /v1/decideRuntimePermission {"target":)" + kAda + R"(,"id":"rp-1","outcome":"expired"})",
       resolved(R"({"request":{"id":"","session_id":"","chat_id":"","agent_session_id":"","turn_id":"","source_message_id":null,"provider":...)")},
      {"clear_runtime_permission_rules", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/clearRuntimePermissionRules {"target":)" + kAda + R"(})",
       resolved(R"(2)")},
      {"accounts", R"({})",
       R"(GET /v1/accounts)",
       resolved(R"([{"profile":"work","base_url":"https://orvo.example","signed_in":true,"auth_kind":"api_key","auth_state":"active"},{"pro...)")},
      {"whoami", R"({"profile":" work "})",
       R"(POST /v1/whoami {"profile":" work "})",
       resolved(R"({"id":"","email":"","first_name":"","last_name":"","role":"","handle":""})")},
      {"sign_out_account", R"({"profile":"  "})",
       R"(POST /v1/signOutAccount {"profile":"default"})",
       resolved(R"(null)")},
      {"delete_local_account_data", R"({"profile":" work\u3000"})",
       R"(POST /v1/deleteLocalAccountData {"profile":"work"})",
       resolved(R"(null)")},
      {"delete_account", R"({"profile":" work "})",
       R"(POST /v1/deleteAccount {"profile":" work "})",
       resolved(R"(null)")},
      {"cancel_sign_in", R"({"attempt":"a1"})",
       "",
       resolved(R"(null)")},
      {"list_sessions", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/listSessions {"target":)" + kAda + R"(})",
       resolved(R"([{"id":"default","room":"c-launch","provider":"claude-code","agent_session_id":"s-default","runtime_template_id":"","hos...)")},
      {"detach_session", R"({"target":)" + kAda + R"(,"hostSession":""})",
       R"(POST /v1/detachSession {"target":)" + kAda + R"(,"host_session":""})",
       resolved(R"(null)")},
      {"restart_session", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
       R"(POST /v1/restartSession {"target":)" + kAda + R"(,"host_session":"default"})",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"interrupt_runtime_turn", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
       R"(POST /v1/interruptRuntimeTurn {"target":)" + kAda + R"(,"host_session":"default"})",
       resolved(R"(null)")},
      {"compact_runtime_session", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
       R"(POST /v1/compactRuntimeSession {"target":)" + kAda + R"(,"host_session":"default"})",
       resolved(R"(null)")},
      {"runtime_gauges", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/runtimeGauges {"target":)" + kAda + R"(})",
       resolved(R"([])")},
      {"runtime_settings", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
       R"(POST /v1/runtimeSettings {"target":)" + kAda + R"(,"host_session":"default"})",
       resolved(R"({"model":null,"reasoning_effort":null,"approval_policy":null,"sandbox_mode":null,"web_search":null,"compact_at_tokens":null})")},
      {"set_runtime_settings", R"({"target":)" + kAda + R"(,"hostSession":"default","settings":{"compact_at_tokens":0}})",
       R"(POST /v1/setRuntimeSettings {"target":)" + kAda + R"(,"host_session":"default","settings":{"model":null,"reasoning_effort":null,"approval_policy":null,"sandbox_mode":null,"web_search":null,"compact_at_tokens":0}})",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"runtime_models", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
       R"(POST /v1/runtimeModels {"target":)" + kAda + R"(,"host_session":"default"})",
       resolved(R"([{"id":"o3","display_name":"o3","is_default":true},{"id":"gpt-5","display_name":"","is_default":false}])")},
      {"runtime_defaults", R"({})",
       R"(POST /v1/runtimeDefaults {})",
       resolved(R"({"compact_at_tokens":null,"permission_timeout_secs":null,"resume":null,"idle_secs":null,"question_timeout_secs":null,"ro...)")},
      {"set_runtime_defaults", R"({"defaults":{"room_activity":"tools","resume":true}})",
       R"(POST /v1/setRuntimeDefaults {"defaults":{"compact_at_tokens":null,"permission_timeout_secs":null,"resume":true,"idle_secs":null,"question_timeout_secs":null,"room_activity":"tools","room_owner_approvals":null,"docker_sandbox":null}})",
       resolved(R"({"compact_at_tokens":null,"permission_timeout_secs":null,"resume":null,"idle_secs":null,"question_timeout_secs":null,"ro...)")},
      {"save_runtime_template", R"({"target":)" + kAda + R"(,"template":{"host_session":"default","provider":"codex","transport":"stdio","spawn_command":"codex-acp","spawn_args":["--x"],"spawn_cwd":"/tmp","env_allowlist":["HOME"]}})",
       R"(POST /v1/saveRuntimeTemplate {"target":)" + kAda + R"(,"template":{"host_session":"default","provider":"codex","transport":"stdio","spawn_command":"codex-acp","spawn_args":["--x"],"spawn_cwd":"/tmp","env_allowlist":["HOME"],"auth_mode":"","runtime_version":"","sandbox":null,"codex":{"control_channel":"stdio","disposition_tools_version":0},"apply_mode":"new_sessions_only"}})",
       resolved(R"({"status":{"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"...)")},
      {"disable_runtime_template", R"({"target":)" + kAda + R"(,"hostSession":"default"})",
       R"(POST /v1/disableRuntimeTemplate {"target":)" + kAda + R"(,"host_session":"default"})",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"reset_runtime_sandbox", R"({"target":)" + kAda + R"(,"hostSession":"","discardChanges":false})",
       R"(POST /v1/resetRuntimeSandbox {"target":)" + kAda + R"(,"host_session":"","discard_changes":false})",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"test_runtime", R"({"template":{"host_session":"","provider":"claude","transport":"stdio","spawn_command":""}})",
       R"(POST /v1/testRuntime {"template":{"host_session":"","provider":"claude","transport":"stdio","spawn_command":"","spawn_args":[],"spawn_cwd":"","env_allowlist":[],"auth_mode":"","runtime_version":"","sandbox":null,"codex":{"control_channel":"stdio","disposition_tools_version":0},"apply_mode":"new_sessions_only"}})",
       resolved(R"({"ok":false,"message":"","child_pid":0})")},
      {"docker_sandbox_support", R"({})",
       R"(POST /v1/dockerSandboxSupport {})",
       resolved(R"({"installed":false,"usable":false,"executable":"","version":"","message":""})")},
      {"operator_instructions", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/operatorInstructions {"target":)" + kAda + R"(})",
       resolved(R"({"source":null,"picked_at":null,"has_content":false})")},
      {"set_operator_instructions", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/setOperatorInstructions {"target":)" + kAda + R"(,"briefing":null})",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"set_operator_instructions", R"({"target":)" + kAda + R"(,"briefing":{"content":"Be brief.","source":"brief.md","picked_at":17}})",
       R"(POST /v1/setOperatorInstructions {"target":)" + kAda + R"(,"briefing":{"content":"Be brief.","source":"brief.md","picked_at":17}})",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"read_operator_briefing_file", R"({"path":"notes/brief.md"})",
       R"(POST /v1/readOperatorBriefingFile {"path":"notes/brief.md"})",
       resolved(R"({"content":"","filename":""})")},
      {"reveal_agent_api_key", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/revealAgentApiKey {"target":)" + kAda + R"(})",
       resolved(R"("")")},
      {"replace_agent_api_key", R"({"target":)" + kAda + R"(,"apiKey":" sk-new "})",
       R"(POST /v1/replaceAgentApiKey {"target":)" + kAda + R"(,"api_key":" sk-new "})",
       resolved(R"({"peer":{"scope":"","profile":"","cwd":"","agent_id":"","agent_name":"","handle":"","host":"","started_at":0,"host_sessi...)")},
      {"inbox", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/inbox {"target":)" + kAda + R"(})",
       resolved(R"([])")},
      {"send", R"({"target":)" + kAda + R"(,"chatId":"c-launch","content":"","recipientIds":[]})",
       R"(POST /v1/send {"target":)" + kAda + R"(,"chat_id":"c-launch","content":"","recipient_ids":[]})",
       resolved(R"({"message_id":"","warnings":[]})")},
      {"reply", R"({"target":)" + kAda + R"(,"msgId":"m-1","text":"ok"})",
       R"(POST /v1/reply {"target":)" + kAda + R"(,"msg_id":"m-1","text":"ok"})",
       resolved(R"({"message_id":"","warnings":[]})")},
      {"ack", R"({"target":)" + kAda + R"(,"msgId":"m-1"})",
       R"(POST /v1/ack {"target":)" + kAda + R"(,"msg_id":"m-1"})",
       resolved(R"(null)")},
      {"chats", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/chats {"target":)" + kAda + R"(})",
       resolved(R"([])")},
      {"chat_history", R"({"target":)" + kAda + R"(,"chatId":"c-launch","page":0,"pageSize":4294967295})",
       R"(POST /v1/chatHistory {"target":)" + kAda + R"(,"chat_id":"c-launch","page":0,"page_size":4294967295})",
       resolved(R"([])")},
      {"participants", R"({"target":)" + kAda + R"(,"chatId":"c-launch"})",
       R"(POST /v1/participants {"target":)" + kAda + R"(,"chat_id":"c-launch"})",
       resolved(R"([{"id":"u-ada","handle":"ada","name":"Ada Lovelace","kind":"user","role":"owner","status":"active","room_service":null},...)")},
      {"peers", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/peers {"target":)" + kAda + R"(})",
       resolved(R"([])")},
      {"start_chat", R"({"target":)" + kAda + R"(})",
       R"(POST /v1/startChat {"target":)" + kAda + R"(})",
       resolved(R"({"id":"","title":"","task_id":"","updated_at":"","last_message_at":null})")},
      {"add_participant", R"({"target":)" + kAda + R"(,"chatId":"c-launch","participantId":"u-grace","role":""})",
       R"(POST /v1/addParticipant {"target":)" + kAda + R"(,"chat_id":"c-launch","participant_id":"u-grace","role":""})",
       resolved(R"(null)")},
      {"remove_participant", R"({"target":)" + kAda + R"(,"chatId":"c-launch","participantId":"u-grace"})",
       R"(POST /v1/removeParticipant {"target":)" + kAda + R"(,"chat_id":"c-launch","participant_id":"u-grace"})",
       resolved(R"(null)")},
      {"rooms", R"({"profile":"personal"})",
       R"(POST /v1/rooms {"profile":"personal"})",
       resolved(R"([])")},
      {"account_room_snapshot", R"({"profile":"work"})",
       R"(POST /v1/accountRoomSnapshot {"profile":"work"})",
       resolved(R"({"rooms":[{"id":"c-launch","title":"Desktop launch","task_id":"","updated_at":"2026-12-17T08:42:00Z","last_message_at":"...)")},
      {"refresh_account_rooms", R"({"profile":"work","reason":"direct_open"})",
       R"(POST /v1/refreshAccountRooms {"profile":"work","reason":"direct_open"})",
       resolved(R"({"rooms":[{"id":"c-launch","title":"Desktop launch","task_id":"","updated_at":"2026-12-17T08:42:00Z","last_message_at":"...)")},
      {"default_agent", R"({"profile":"work"})",
       R"(POST /v1/defaultAgent {"profile":"work"})",
       resolved(R"("work/orvo-desktop")")},
      {"set_default_agent", R"({"profile":"work","peer":""})",
       R"(POST /v1/setDefaultAgent {"profile":"work","peer":""})",
       resolved(R"(null)")},
      {"archive_peer", R"({"target":)" + kAda + R"(,"opts":{"reason":"manual","remote_presence":""}})",
       R"(POST /v1/archive {"target":)" + kAda + R"(,"opts":{"reason":"manual","remote_presence":"","force":false}})",
       resolved(R"({"id":"","reason":"manual","archived_at":0,"profile":"","scope":"","cwd":"","handle":"","agent_id":"","agent_name":"","remote_presence":""})")},
      {"archives", R"({})",
       R"(GET /v1/archives)",
       resolved(R"([])")},
      {"purge_archive", R"({"id":""})",
       R"(POST /v1/purgeArchive {"id":""})",
       resolved(R"(null)")},
  };
  for (const auto& c : cases) {
    // The rows share the checks below, so without the trace a failure would not say which command
    // it came from. args is included because peer_status and set_operator_instructions appear more
    // than once.
    SCOPED_TRACE(c.command + " " + c.args);
    // Must come before call(): a command such as stop_peer could otherwise change what later rows
    // read, and requests() would still hold the lines of earlier rows.
    serve_world();
    auto outcome = call(c.command, c.args);
    // Checked apart from the text, because matches() sees only the JSON; printing that JSON on
    // failure shows the error that came back.
    EXPECT_EQ(outcome.resolved, c.page.resolved) << outcome.json;
    // EXPECT_PRED2 prints both texts when matches() returns false, where EXPECT_TRUE would show
    // only the failed condition. Long records are compared by their first part.
    EXPECT_PRED2(matches, outcome.json, c.page.json);
    // ensure_peer is the one row with a shortened request. The others compare in full, so an extra
    // request, a missing default or a renamed key fails them.
    EXPECT_PRED2(matches, requests(), c.request);
  }
}

}  // namespace
}  // namespace zel::desktop::testing
