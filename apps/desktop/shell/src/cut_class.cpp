#include "cut_class.hpp"

#include "zel/json/text_reader.hpp"

#include <array>

namespace zel::desktop::shell {

namespace {

using json::TextReader;

constexpr std::string_view kDaemonEvent = "\"daemon-event\"";
constexpr std::string_view kResyncEvent = "\"resync-event\"";

// The kinds whose events no read after a resync brings back. The page reads
// again, after a gap: the peer list (each peer's state, latest warning and
// activity time), the room directory and organisation, each agent's chats and
// permission requests, the accounts, the open rooms' heads and participants.
// Those kinds give way to the gap:
//   peer_added, peer_state, peer_updated, peer_activity, warning, error: the
//     peer list says the same. Kept, one could land after that read and bring
//     back a state or warning the peer has since left.
//   participant_added, participant_removed: participant lists are read again.
//   room_directory_snapshot, room_org, room_recovery_status: the directory
//     read; a chat's load state comes with its head read, or when it opens.
//   room_head_snapshot, and room_message and room_message_mutation but for a
//     possible mention or a delete (below): the open rooms read their heads
//     again, and a room not open reads its head when it opens.
//   queued_unrouted, attention_candidate: the page keeps nothing of them (the
//     shell's notices take them on their way in); stream_resync never reaches
//     a page but as a gap.
// The page keeps the same kinds through a cut of its own (eventQueue.ts, a
// test checks the two lists agree).
// The kinds below stay, every event of each, so the last one the page applies
// of a kind tells how things stand, whenever the reads answer. A kind the page
// does not know changes nothing there and gives way too.
constexpr std::array<std::string_view, 25> kOnlyLive = {
    // What an agent asks of the user, and its end.
    "agent_questions_asked",
    "agent_questions_resolved",
    "agent_question_reply_accepted",
    "runtime_permission_requested",
    "runtime_permission_resolved",
    // The inbox: no snapshot is read after a gap.
    "inbox_snapshot",
    "inbox_attention_changed",
    // An agent's direct message: nothing reads its inbox and unread count back.
    "inbound",
    // Markers that have a screen read again; only the event tells.
    "stats_changed",
    "discovery_changed",
    "experiments_changed",
    "deployment_changed",
    "notification_preferences_changed",
    "contacts_changed",
    "account_auth_changed",
    // Work and a room's board, plan and files: read only when their view
    // opens, and a lane change, kept, reads the lanes it names.
    "work_items",
    "task_lane_changed",
    "room_board",
    "room_plan",
    "room_artifacts",
    // The live side of an agent's session: nothing reads it back.
    "activity",
    "runtime_gauges",
    // A room joined or left: the reads give the directory and each agent's
    // chats, but what leaving clears (the room's mentions, lanes, window) is
    // cleared only here; the join is kept too, so a join after a leave wins.
    "chat_added",
    "chat_removed",
    // A peer gone: the peer list drops it, but not its chats, lanes and asks.
    "peer_removed",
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

// A change of a room's messages that puts in place one that may mention the
// user, or takes one away (which one may have been a mention, only the page
// knows): no read takes a deleted message out of the mentions.
bool read_mutation(TextReader& r, bool& kept) {
  enum class Change { none, upsert, remove } change = Change::none;
  bool message = false, is_object = false;
  const bool ok = read_object(r, is_object, [&](std::string_view key) {
    bool is_string = false;
    if (key == "kind") {
      change = Change::none;
      return read_string(r, is_string, [&](std::string_view s) {
        change = s == "upsert" ? Change::upsert : s == "delete" ? Change::remove : Change::none;
      });
    }
    if (key == "message") return read_message(r, message);
    return r.ignore_value();
  });
  kept = is_object && ((change == Change::upsert && message) || change == Change::remove);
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
