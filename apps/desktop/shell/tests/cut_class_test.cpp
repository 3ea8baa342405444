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
      {"a delete", daemon,
       event(R"({"kind":"room_message_mutation","account_instance":"a","sequence":4,)"
             R"("mutation":{"kind":"delete","chat_id":"c1","message_id":"m1"}})"),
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

} // namespace
