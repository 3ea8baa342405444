// What a cut of the outbox keeps: the page's own reading of an event decides.

#include "cut_class.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using zel::desktop::shell::cut_class;
using zel::desktop::shell::CutClass;

std::string event(const std::string& kind) {
  return R"({"peer":"work/zeld","kind":)" + kind + "}";
}

std::string room_message(const std::string& message) {
  return event(R"({"kind":"room_message","chat_id":"c1","message":)" + message + "}");
}

std::string text(const std::string& content, const std::string& type = "text") {
  return R"({"id":"m1","chat_id":"c1","content":")" + content + R"(","message_type":")" + type +
         R"(","sender_id":"u-grace"})";
}

TEST(CutClass, KeepsWhatNoReadBringsBackAsThePageReadsIt) {
  struct Case {
    const char* what;
    std::string name, payload;
    CutClass expected;
  };
  const std::string daemon = "\"daemon-event\"";
  const Case cases[] = {
      {"a mention of a user", daemon, room_message(text("@[[u-ada]] have a look")), CutClass::only_live},
      {"a mention token of anyone", daemon, room_message(text("ask @[[u-ken]]")), CutClass::only_live},
      {"the token written with an escape", daemon, room_message(text(R"(\u0040[[u-ada]])")),
       CutClass::only_live},
      {"the kind after the message", daemon,
       event(R"({"message":)" + text("@[[u-ada]]") + R"(,"chat_id":"c1","kind":"room_message"})"),
       CutClass::only_live},
      {"a message that mentions nobody", daemon, room_message(text("all done")), CutClass::read_again},
      {"a system message with the token", daemon, room_message(text("@[[u-ada]] joined", "system")),
       CutClass::read_again},
      {"content that is no string", daemon,
       room_message(R"({"message_type":"text","content":["@[[u-ada]]"]})"), CutClass::read_again},
      {"an edit that puts a mention in place", daemon,
       event(R"({"kind":"room_message_mutation","account_instance":"a","sequence":4,)"
             R"("mutation":{"kind":"upsert","message":)" +
             text("@[[u-ada]] again") + "}}"),
       CutClass::only_live},
      {"a delete, of what may have been a mention", daemon,
       event(R"({"kind":"room_message_mutation","account_instance":"a","sequence":4,)"
             R"("mutation":{"kind":"delete","chat_id":"c1","message_id":"m1"}})"),
       CutClass::only_live},
      {"an edit that mentions nobody", daemon,
       event(R"({"kind":"room_message_mutation","account_instance":"a","sequence":4,)"
             R"("mutation":{"kind":"upsert","message":)" +
             text("all done") + "}}"),
       CutClass::read_again},
      {"an agent's questions", daemon,
       event(
           R"({"kind":"agent_questions_asked","session":"s","room":"c1","task_id":"t","questions":[],"asked_at":1})"),
       CutClass::only_live},
      {"their resolution", daemon, event(R"({"kind":"agent_questions_resolved","question_ids":["q"]})"),
       CutClass::only_live},
      {"an accepted reply", daemon, event(R"({"kind":"agent_question_reply_accepted","reply":{}})"),
       CutClass::only_live},
      {"a permission ask", daemon, event(R"({"kind":"runtime_permission_requested","record":{}})"),
       CutClass::only_live},
      {"its resolution", daemon, event(R"({"kind":"runtime_permission_resolved","record":{}})"),
       CutClass::only_live},
      {"an inbox snapshot", daemon, event(R"({"kind":"inbox_snapshot","profile":"work","snapshot":{}})"),
       CutClass::only_live},
      {"an attention change", daemon,
       event(R"({"kind":"inbox_attention_changed","profile":"work","account_instance":"a"})"),
       CutClass::only_live},
      {"a room's head, which a read brings again", daemon,
       event(R"({"kind":"room_head_snapshot","profile":"work","snapshot":{"messages":[)" +
             text("@[[u-ada]]") + "]}}"),
       CutClass::read_again},
      {"peer state", daemon, event(R"({"kind":"peer_state","state":"connected"})"), CutClass::read_again},
      {"a repeated tag: the last counts", daemon, event(R"({"kind":"inbox_snapshot","kind":"peer_state"})"),
       CutClass::read_again},
      {"and the other way round", daemon, event(R"({"kind":"peer_state","kind":"inbox_snapshot"})"),
       CutClass::only_live},
      {"no peer: the page ignores it", daemon, R"({"kind":{"kind":"inbox_snapshot"}})", CutClass::read_again},
      {"a peer that is no string", daemon, R"({"peer":1,"kind":{"kind":"inbox_snapshot"}})",
       CutClass::read_again},
      {"cut short", daemon, event(R"({"kind":"inbox_snapshot")"), CutClass::read_again},
      {"something after it", daemon, event(R"({"kind":"inbox_snapshot"})") + "x", CutClass::read_again},
      {"no object", daemon, R"(["work/zeld",{"kind":"inbox_snapshot"}])", CutClass::read_again},
      {"empty", daemon, "", CutClass::read_again},
      {"the shell's resync", "\"resync-event\"", "null", CutClass::read_again},
      {"a log line", "\"log-line\"", R"("inbox_snapshot @[[u-ada]]")", CutClass::shell_own},
      {"a connection change", "\"conn-event\"", R"({"state":"Online"})", CutClass::shell_own},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cut_class(c.name, c.payload), c.expected) << c.what << ": " << c.payload;
}

// Every kind of the daemon's: kept unless the page's reads after a resync
// bring it back, or the page keeps nothing of it.
TEST(CutClass, KeepsEveryKindThatTheReadsAfterAResyncDoNotBringBack) {
  const std::string peer_status =
      R"({"peer":{"scope":"zeld","profile":"work","cwd":"/home/ada/src/zeld","agent_id":"ag-zeld",)"
      R"("agent_name":"Codex","handle":"ada/codex-daemon","host":"generic","started_at":1765963800000,)"
      R"("host_sessions":[]},"state":"connected","running":true,"warning":""})";
  const std::string room =
      R"({"id":"c1","title":"Launch","task_id":"","updated_at":"2026-12-01T00:00:00Z","last_message_at":null})";
  const std::string recovery = R"({"state":"ready","detail":"","completed_rooms":1,"total_rooms":1})";
  const std::string inbound =
      R"({"chat_id":"c1","message_id":"m1","sender_id":"u-grace","sender_name":"Grace Hopper",)"
      R"("sender_handle":"grace/me","sender_type":"User","content":"ship it","enqueued_at":1797584400000,)"
      R"("addressed_to_user":false})";
  const std::pair<const char*, CutClass> kinds[] = {
      // What the reads after a resync bring back.
      {R"({"kind":"peer_added","status":)", CutClass::read_again},
      {R"({"kind":"peer_updated","status":)", CutClass::read_again},
      {R"({"kind":"peer_state","state":"degraded"})", CutClass::read_again},
      {R"({"kind":"peer_activity","last_activity_at":1797584400000})", CutClass::read_again},
      {R"({"kind":"warning","message":"host delivery failed; the message stays queued"})",
       CutClass::read_again},
      {R"({"kind":"error","message":"worker exited"})", CutClass::read_again},
      {R"({"kind":"participant_added","chat_id":"c1","participant":{"id":"u-grace","handle":"grace/me",)"
       R"("name":"Grace Hopper","kind":"User","role":"member","status":"active","room_service":null}})",
       CutClass::read_again},
      {R"({"kind":"participant_removed","chat_id":"c1","participant_id":"u-grace"})", CutClass::read_again},
      {R"({"kind":"room_directory_snapshot","profile":"work","rooms":[],"recovery":)", CutClass::read_again},
      {R"({"kind":"room_recovery_status","profile":"work","chat_id":"c1","recovery":)", CutClass::read_again},
      {R"({"kind":"room_org","org":{"folders":[],"assignments":{},"pinned":[],"collapsed":[],"archived":{}}})",
       CutClass::read_again},
      // What the page keeps nothing of.
      {R"({"kind":"queued_unrouted","chat_id":"c1","message_id":"m1"})", CutClass::read_again},
      {R"({"kind":"attention_candidate","candidate":{"profile":"work","account_instance":"a","chat_id":"c1",)"
       R"("message_id":"m1","sender_name":"Grace Hopper","excerpt":"@ada have a look","mutation_sequence":4}})",
       CutClass::read_again},
      {R"({"kind":"stream_resync"})", CutClass::read_again},
      // What no read brings back.
      {R"({"kind":"peer_removed"})", CutClass::only_live},
      {R"({"kind":"chat_added","chat":)", CutClass::only_live},
      {R"({"kind":"chat_removed","chat_id":"c1"})", CutClass::only_live},
      {R"({"kind":"inbound","message":)", CutClass::only_live},
      {R"({"kind":"work_items","room":"c1","items":[],"source":null})", CutClass::only_live},
      {R"({"kind":"task_lane_changed","runtime_id":"rt-1","revision":7,"affected_rooms":["c1"]})",
       CutClass::only_live},
      {R"({"kind":"room_board","chat_id":"c1","board":{"chat_id":"c1","tasks":[],"next_seq":3}})",
       CutClass::only_live},
      {R"({"kind":"room_plan","chat_id":"c1","plan":{"chat_id":"c1","source":null,"cache":null,"last_error":"",)"
       R"("live_source_state":"snapshot","watch_error":"","overlay":{"states":{},"focus":""},"updated_at":0,)"
       R"("doc_rev":2},"document_write":true})",
       CutClass::only_live},
      {R"({"kind":"room_artifacts","chat_id":"c1","artifacts":[]})", CutClass::only_live},
      {R"({"kind":"notification_preferences_changed","preferences":{"version":1,"direct_mentions":true,)"
       R"("human_requests":false,"task_updates":"off"}})",
       CutClass::only_live},
      {R"({"kind":"activity","session":"default","room":"c1","activity":{"provider":"codex",)"
       R"("agent_session_id":"s-default","agent_session_path":"","host_pid":4310,"at_epoch_ms":1797584400000,)"
       R"("cwd":"/home/ada/src/zeld","kind":{"kind":"turn_ended"},"meta":{}}})",
       CutClass::only_live},
      {R"({"kind":"runtime_gauges","session":"default","room":"c1","rate_limits":null,"context_tokens":1200,)"
       R"("compact_budget":0})",
       CutClass::only_live},
      {R"({"kind":"stats_changed","profile":"work"})", CutClass::only_live},
      {R"({"kind":"discovery_changed"})", CutClass::only_live},
      {R"({"kind":"experiments_changed","revision":4})", CutClass::only_live},
      {R"({"kind":"deployment_changed"})", CutClass::only_live},
      {R"({"kind":"contacts_changed","profile":"work","pending_received":2})", CutClass::only_live},
      {R"({"kind":"account_auth_changed","profile":"work","state":"auth_required"})", CutClass::only_live},
  };
  for (const auto& [kind, expected] : kinds) {
    std::string k = kind;
    // The records some kinds carry, where the kind stops short of them.
    if (k.ends_with("\"status\":")) k += peer_status + "}";
    if (k.ends_with("\"recovery\":")) k += recovery + "}";
    if (k.ends_with("\"chat\":")) k += room + "}";
    if (k.ends_with("\"message\":")) k += inbound + "}";
    EXPECT_EQ(cut_class("\"daemon-event\"", event(k)), expected) << k;
  }
}

} // namespace
