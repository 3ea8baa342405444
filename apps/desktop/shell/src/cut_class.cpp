#include "cut_class.hpp"

#include "zel/json/text_reader.hpp"

#include <array>

namespace zel::desktop::shell {

namespace {

using json::TextReader;

constexpr std::string_view kDaemonEvent = "\"daemon-event\"";
constexpr std::string_view kResyncEvent = "\"resync-event\"";

// The kinds whose events no read after a resync brings back.
constexpr std::array<std::string_view, 7> kOnlyLive = {
    "inbox_snapshot",
    "inbox_attention_changed",
    "agent_questions_asked",
    "agent_questions_resolved",
    "agent_question_reply_accepted",
    "runtime_permission_requested",
    "runtime_permission_resolved",
};

// Reads the value at the reader's place. An object is read member by member,
// `member(key)` reading or skipping each value (it must be done with `key`
// before it reads a string: the key may live in the reader's buffer); any
// other value is skipped. Members repeat as the page reads them: the last one
// counts, so `member` sets what it finds each time.
template <class Member> bool read_object(TextReader& r, bool& is_object, Member&& member) {
  is_object = r.peek_ws() == '{';
  if (!is_object) return r.ignore_value();
  if (!r.enter()) return false;
  r.eat();
  bool first = true;
  for (;;) {
    const int next = r.next_key(first);
    if (next < 0) return false;
    if (next == 0) break;
    std::string_view key;
    if (!r.parse_str(key) || !r.object_colon() || !member(key)) return false;
  }
  if (!r.end_object()) return false;
  r.leave();
  return true;
}

// Reads the value at the reader's place; `text(s)` is told the string it is, or nothing
// when it is none (the value is skipped).
template <class Text> bool read_string(TextReader& r, bool& is_string, Text&& text) {
  is_string = r.peek_ws() == '"';
  if (!is_string) return r.ignore_value();
  r.eat();
  std::string_view s;
  if (!r.parse_str(s)) return false;
  text(s);
  return true;
}

// A text message that may mention the user.
bool read_message(TextReader& r, bool& may_mention) {
  bool text = false, token = false, is_object = false;
  const bool ok = read_object(r, is_object, [&](std::string_view key) {
    bool is_string = false;
    if (key == "message_type") {
      text = false;
      return read_string(r, is_string, [&](std::string_view s) { text = s == "text"; });
    }
    if (key == "content") {
      token = false;
      return read_string(r, is_string,
                         [&](std::string_view s) { token = s.find("@[[") != std::string_view::npos; });
    }
    return r.ignore_value();
  });
  may_mention = is_object && text && token;
  return ok;
}

// A change of a room's messages that puts in place one that may mention the user.
bool read_mutation(TextReader& r, bool& may_mention) {
  bool upsert = false, message = false, is_object = false;
  const bool ok = read_object(r, is_object, [&](std::string_view key) {
    bool is_string = false;
    if (key == "kind") {
      upsert = false;
      return read_string(r, is_string, [&](std::string_view s) { upsert = s == "upsert"; });
    }
    if (key == "message") return read_message(r, message);
    return r.ignore_value();
  });
  may_mention = is_object && upsert && message;
  return ok;
}

// The event's `kind` object: whether no read brings back what it says.
bool read_kind(TextReader& r, bool& only_live) {
  enum class Tag { none, only_live, room_message, room_message_mutation, other } tag = Tag::none;
  bool message = false, mutation = false, is_object = false;
  const bool ok = read_object(r, is_object, [&](std::string_view key) {
    bool is_string = false;
    if (key == "kind") {
      tag = Tag::none;
      return read_string(r, is_string, [&](std::string_view s) {
        for (const auto name : kOnlyLive)
          if (s == name) {
            tag = Tag::only_live;
            return;
          }
        tag = s == "room_message"            ? Tag::room_message
              : s == "room_message_mutation" ? Tag::room_message_mutation
                                             : Tag::other;
      });
    }
    if (key == "message") return read_message(r, message);
    if (key == "mutation") return read_mutation(r, mutation);
    return r.ignore_value();
  });
  only_live = is_object && (tag == Tag::only_live || (tag == Tag::room_message && message) ||
                            (tag == Tag::room_message_mutation && mutation));
  return ok;
}

} // namespace

CutClass cut_class(std::string_view name_json, std::string_view payload_json) {
  if (name_json == kResyncEvent) return CutClass::read_again;
  if (name_json != kDaemonEvent) return CutClass::shell_own;
  // The page takes an event that has a peer (a string) and a kind.
  TextReader r(payload_json);
  bool peer = false, kind = false, is_object = false;
  const bool ok = read_object(r, is_object, [&](std::string_view key) {
    if (key == "peer") return read_string(r, peer, [](std::string_view) {});
    if (key == "kind") return read_kind(r, kind);
    return r.ignore_value();
  });
  return ok && r.end() && peer && kind ? CutClass::only_live : CutClass::read_again;
}

} // namespace zel::desktop::shell
