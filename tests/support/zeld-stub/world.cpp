#include "world.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "zel/client/call.hpp"
#include "zel/client/operations.hpp"
#include "zel/domain/event.hpp"
#include "zel/json/codec.hpp"
#include "zel/platform/rfc3339.hpp"

namespace zel::stub {

using json::Value;

namespace {

const Value kNull;

const Value& at(const Value& v, std::string_view key) {
  const Value* found = v.is_object() ? v.find(key) : nullptr;
  return found ? *found : kNull;
}

// A non-negative integer member, else 0.
std::size_t count_at(const Value& v, std::string_view key) {
  const Value& found = at(v, key);
  return found.kind() == json::Kind::Unsigned ? static_cast<std::size_t>(found.as_unsigned()) : 0;
}

std::string text_at(const Value& v, std::string_view key) {
  const Value& found = at(v, key);
  return found.is_string() ? found.as_string() : std::string();
}

Value* mutable_at(Value& v, std::string_view key) {
  if (!v.is_object()) return nullptr;
  for (auto& [k, value] : v.members()) {
    if (k == key) return &value;
  }
  return nullptr;
}

void put(Value& object, std::string key, Value value) {
  if (Value* slot = mutable_at(object, key)) {
    *slot = std::move(value);
    return;
  }
  auto members = object.members();
  members.emplace_back(std::move(key), std::move(value));
  object = Value::object(std::move(members));
}

// The member `key` of `v` as an object, or as an array: made one when it is not.
Value& object_at(Value& v, std::string_view key) {
  Value* found = mutable_at(v, key);
  if (found && found->is_object()) return *found;
  put(v, std::string(key), Value::object());
  return *mutable_at(v, key);
}
Value& array_at(Value& v, std::string_view key) {
  Value* found = mutable_at(v, key);
  if (found && found->is_array()) return *found;
  put(v, std::string(key), Value::array());
  return *mutable_at(v, key);
}

std::string event_line(const std::string& peer, Value kind) {
  return json::to_compact_text(Value::object({{"peer", Value::string(peer)}, {"kind", std::move(kind)}}));
}

// "peer key NUL room:task", the key of a task's open questions.
std::string question_key(const std::string& peer, const std::string& room, const std::string& task) {
  return peer + '\0' + room + ':' + task;
}
struct QuestionLane {
  std::string peer, room, task;
};
std::optional<QuestionLane> question_lane(std::string_view key) {
  const auto nul = key.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  const std::string_view rest = key.substr(nul + 1);
  const auto colon = rest.find(':');
  return QuestionLane{std::string(key.substr(0, nul)), std::string(rest.substr(0, colon)),
                      colon == std::string_view::npos ? std::string() : std::string(rest.substr(colon + 1))};
}

// The profile of a peer key "profile/scope".
std::string profile_of(std::string_view peer) {
  return std::string(peer.substr(0, peer.find('/')));
}

// A prompt as an answer quotes it: at most 120 characters, the last an
// ellipsis when it is cut (characters, not bytes, as the page counts them).
std::string quoted_prompt(const std::string& prompt) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    if ((static_cast<unsigned char>(prompt[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  if (starts.size() <= 120) return prompt;
  return prompt.substr(0, starts[119]) + "\xE2\x80\xA6"; // …
}

Reply ok(const Value& value) {
  return Reply{200, json::to_compact_text(value)};
}
Reply envelope(std::string key, Value value) {
  return ok(Value::object({{std::move(key), std::move(value)}}));
}
Reply not_found(std::string_view what) {
  return Reply{404, "{\"error\":\"" + std::string(what) + " not found\"}"};
}

// An empty record of the operation's result type, as the client writes it.
Value sample(const client::OpSpec& op) {
  Value out;
  json::Error error;
  if (const auto* entry = client::find_call(op.name)) json::parse_value(entry->sample_result(), out, error);
  return out;
}

// The reply of a route the world knows nothing particular about.
Reply empty_reply(const client::OpSpec& op) {
  switch (op.reply) {
  case client::ReplyKind::Field:
    return envelope(std::string(op.reply_key), sample(op));
  case client::ReplyKind::Whole:
    return ok(sample(op));
  default:
    return Reply{200, "{}"};
  }
}

const client::OpSpec* route_operation(std::string_view route) {
  for (const auto& op : client::operation_table()) {
    if (op.route == route) return &op;
  }
  return nullptr;
}

} // namespace

// The handlers of the routes the world answers from its data.
struct World::Access {
  World& world;
  const client::OpSpec& op;
  const Value& body;
  ZeldStub& stub;

  Value& data(std::string_view key) {
    if (Value* found = mutable_at(world.data_, key)) return *found;
    put(world.data_, std::string(key), Value::array());
    return *mutable_at(world.data_, key);
  }

  // The target's handle names the peer; without one, its profile and scope do.
  Value* peer() {
    const Value& target = at(body, "target");
    const std::string handle = text_at(target, "handle");
    for (auto& peer : data("peers").items()) {
      const Value& record = at(peer, "peer");
      if (handle.empty() ? text_at(record, "profile") == text_at(target, "profile") &&
                               text_at(record, "scope") == text_at(target, "scope")
                         : text_at(record, "handle") == handle)
        return &peer;
    }
    return nullptr;
  }

  Value* room() {
    const std::string chat = text_at(body, "chat_id");
    for (auto& room : data("rooms").items()) {
      if (text_at(at(room, "chat"), "id") == chat) return &room;
    }
    return nullptr;
  }

  Value rooms_of_profile() {
    const std::string profile = text_at(body, "profile");
    std::vector<Value> chats;
    for (const auto& room : data("rooms").items()) {
      if (profile.empty() || text_at(room, "profile") == profile) chats.push_back(at(room, "chat"));
    }
    return Value::array(std::move(chats));
  }

  // A room's messages: all of them, unless the room has a "head_size": then a
  // head holds the newest that many and older pages follow a cursor
  // ("before:" and the place of the oldest message already given, so that a
  // cursor still holds after messages came or went); with "numbered_pages" a
  // head carries no cursor and older pages are asked by number. Each read
  // carries the world's account instance and the mutation sequence it reflects.
  Reply messages_as(std::string_view key_of_list) {
    Value* found = room();
    if (!found) return not_found("room");
    Value record = sample(op);
    const RoomMessages& held = world.messages_[text_at(at(*found, "chat"), "id")];
    const std::size_t head_size = count_at(*found, "head_size");
    // A room with "numbered_pages" stands for a daemon that gives no cursors and numbers its pages instead.
    const bool numbered = at(*found, "numbered_pages").is_bool() && at(*found, "numbered_pages").as_bool();
    if (numbered && op.name == "room_messages") {
      const Value& query = at(body, "query");
      auto page = held.numbered_page(count_at(query, "page"), count_at(query, "page_size"));
      put(record, "page", Value::unsigned_integer(page.page));
      put(record, "total_pages", Value::unsigned_integer(page.total_pages));
      put(record, "next_cursor", Value());
      put(record, "has_more", Value::boolean(page.has_more));
      put(record, "limit", Value::unsigned_integer(page.page_size));
      put(record, std::string(key_of_list), Value::array(std::move(page.messages)));
    } else if (head_size > 0) {
      std::optional<RoomMessages::Place> end;
      std::size_t size = head_size;
      const Value& query = at(body, "query");
      if (const std::string cursor = text_at(query, "cursor"); cursor.starts_with("before:")) {
        end = RoomMessages::place_of_cursor(cursor);
        size = count_at(query, "page_size") > 0 ? count_at(query, "page_size") : 20;
      }
      RoomMessages::Slice slice = held.newest_before(end, size);
      put(record, "next_cursor",
          slice.has_more && !numbered
              ? Value::string(RoomMessages::cursor_before(RoomMessages::place_of(slice.messages.front())))
              : Value());
      put(record, "has_more", Value::boolean(slice.has_more));
      put(record, std::string(key_of_list), Value::array(std::move(slice.messages)));
    } else {
      put(record, std::string(key_of_list), Value::array(held.all()));
    }
    if (Value* chat = mutable_at(record, "chat_id")) *chat = at(at(*found, "chat"), "id");
    if (mutable_at(record, "last_included_mutation_sequence"))
      put(record, "last_included_mutation_sequence", Value::unsigned_integer(world.mutations_));
    if (mutable_at(record, "account_instance"))
      put(record, "account_instance", Value::string(text_at(world.data_, "account_instance")));
    return envelope(std::string(op.reply_key), std::move(record));
  }

  // An agent's work items, those of one room when a room is named.
  Value work_items_of(const Value& agent, const std::string& room) {
    const Value& all =
        at(data("work_items").is_object() ? data("work_items") : kNull, text_at(agent, "handle"));
    std::vector<Value> items;
    for (const auto& item : all.items()) {
      if (room.empty() || text_at(item, "origin_chat_id") == room) items.push_back(item);
    }
    return Value::array(std::move(items));
  }

  // One lane per agent of the profile with work in the room; active while one
  // of its host sessions is bound to the room.
  Reply room_work_lanes() {
    const std::string profile = text_at(body, "profile");
    const std::string chat = text_at(body, "chat_id");
    std::vector<Value> lanes;
    for (const auto& entry : data("peers").items()) {
      const Value& agent = at(entry, "peer");
      if (text_at(agent, "profile") != profile) continue;
      bool bound = false;
      for (const auto& session : at(agent, "host_sessions").items()) {
        bound = bound || (text_at(session, "room") == chat && text_at(session, "binding") == "bound");
      }
      Value items = work_items_of(agent, chat);
      if (!bound && items.items().empty()) continue;
      const std::string key = profile + "/" + text_at(agent, "scope");
      lanes.push_back(Value::object({{"peer_id", Value::string(key)},
                                     {"lane_id", Value::string("lane-" + key + "-" + chat)},
                                     {"active", Value::boolean(bound)},
                                     {"items", std::move(items)}}));
    }
    return envelope("lanes", Value::array(std::move(lanes)));
  }

  Reply room_send() {
    Value* found = room();
    if (!found) return not_found("room");
    const std::string id = "m-stub-" + std::to_string(++world.sent_);
    // The room keeps the message as the daemon does: under the signed-in user,
    // with the mention tokens in front of the text.
    const Value& user = at(at(world.data_, "whoami"), text_at(body, "profile"));
    std::string name = text_at(user, "first_name");
    if (const std::string last = text_at(user, "last_name"); !last.empty())
      name += (name.empty() ? "" : " ") + last;
    std::string content;
    for (const auto& mention : at(body, "mentions").items()) {
      if (mention.is_string()) content += "@[[" + mention.as_string() + "]] ";
    }
    content += text_at(body, "content");
    // Stamped when the daemon takes it, by the daemon's clock.
    const std::string stamped = world.clock_.stamp();
    Value message = Value::object({{"id", Value::string(id)},
                                   {"chat_id", at(at(*found, "chat"), "id")},
                                   {"content", Value::string(content)},
                                   {"message_type", Value::string("text")},
                                   {"sender_id", Value::string(text_at(user, "id"))},
                                   {"sender_name", Value::string(name)},
                                   {"sender_type", Value::string("user")},
                                   {"inserted_at", Value::string(stamped)},
                                   {"updated_at", Value::string(stamped)}});
    world.messages_[text_at(at(*found, "chat"), "id")].put(message);
    Value kind = Value::object({{"kind", Value::string("room_message")},
                                {"chat_id", at(at(*found, "chat"), "id")},
                                {"message", std::move(message)}});
    Value event = Value::object(
        {{"peer", Value::string("human/" + text_at(body, "profile"))}, {"kind", std::move(kind)}});
    stub.push_event(json::to_compact_text(event));
    resolve_answered(text_at(at(*found, "chat"), "id"), content);
    return envelope("id", Value::string(id));
  }

  // A saved account replaces the one of its profile; its key or token is not kept.
  Reply save_account(std::string_view auth_kind) {
    const std::string profile = text_at(body, "profile");
    std::vector<std::pair<std::string, Value>> members{{"profile", Value::string(profile)},
                                                       {"base_url", at(body, "base_url")},
                                                       {"signed_in", Value::boolean(true)}};
    if (!at(body, "identity").is_null()) members.emplace_back("identity", at(body, "identity"));
    members.emplace_back("auth_kind", Value::string(std::string(auth_kind)));
    members.emplace_back("auth_state", Value::string("active"));
    auto& accounts = data("accounts").items();
    std::erase_if(accounts, [&](const Value& account) { return text_at(account, "profile") == profile; });
    accounts.push_back(Value::object(std::move(members)));
    return Reply{200, "{}"};
  }

  // The inbox the world holds for a profile (the last inbox_snapshot it pushed), or nullptr.
  Value* inbox(const std::string& profile) {
    Value* held = mutable_at(data("inbox"), profile);
    return held && held->is_object() ? held : nullptr;
  }

  // The profile's inbox as it stands, the asks and questions held live in it:
  // what a new stream is greeted with, the same snapshot.
  void push_inbox(const std::string& profile) { stub.push_event(world.inbox_event(profile)); }

  // Dismissing a mention drops it from the held inbox, which is pushed again.
  Reply resolve_inbox_attention() {
    const std::string profile = text_at(body, "profile");
    const std::string item = text_at(body, "item_id");
    Value* held = inbox(profile);
    Value* mentions = held ? mutable_at(*held, "direct_mentions") : nullptr;
    if (!mentions || !mentions->is_array()) return envelope("resolved", Value::boolean(false));
    const auto before = mentions->items().size();
    std::erase_if(mentions->items(), [&](const Value& m) { return text_at(at(m, "message"), "id") == item; });
    const bool resolved = mentions->items().size() != before;
    if (resolved) push_inbox(profile);
    return envelope("resolved", Value::boolean(resolved));
  }

  static std::string peer_key(const Value& target) {
    const std::string profile = text_at(target, "profile");
    return (profile.empty() ? "default" : profile) + "/" + text_at(target, "scope");
  }

  // The pending permission records of the target's peer: those announced live
  // and those of the held inboxes.
  Reply runtime_permissions() {
    const std::string key = peer_key(at(body, "target"));
    std::vector<Value> out = array_at(object_at(world.data_, "runtime_permissions"), key).items();
    if (data("inbox").is_object()) {
      for (const auto& [profile, snapshot] : data("inbox").members()) {
        const Value& pending = at(snapshot, "pending_permissions");
        if (!pending.is_array()) continue;
        for (const auto& p : pending.items()) {
          const std::string id = text_at(at(at(p, "record"), "request"), "id");
          const bool listed =
              std::ranges::any_of(out, [&](const Value& r) { return text_at(at(r, "request"), "id") == id; });
          if (text_at(p, "peer_key") == key && !listed) out.push_back(at(p, "record"));
        }
      }
    }
    return envelope(std::string(op.reply_key), Value::array(std::move(out)));
  }

  // A decision resolves the ask (announced live, or held in an inbox, which is
  // pushed again without it) and is announced as the daemon does; a decision
  // on an ask the world does not hold (never asked, settled, or gone with a
  // restart) is refused, as the daemon refuses it.
  Reply decide_runtime_permission() {
    const std::string key = peer_key(at(body, "target"));
    const std::string id = text_at(body, "id");
    auto same = [&](const Value& record) { return text_at(at(record, "request"), "id") == id; };
    std::optional<Value> record;
    auto& live = array_at(object_at(world.data_, "runtime_permissions"), key).items();
    if (auto it = std::ranges::find_if(live, same); it != live.end()) {
      record = *it;
      live.erase(it);
    }
    std::string held_in;
    if (data("inbox").is_object()) {
      for (auto& [profile, snapshot] : data("inbox").members()) {
        Value* pending = mutable_at(snapshot, "pending_permissions");
        if (!pending || !pending->is_array()) continue;
        auto& items = pending->items();
        auto it = std::ranges::find_if(
            items, [&](const Value& p) { return text_at(p, "peer_key") == key && same(at(p, "record")); });
        if (it == items.end()) continue;
        if (!record) record = at(*it, "record");
        items.erase(it);
        held_in = profile;
        break;
      }
    }
    if (!record) {
      Value refusal = Value::string("permission request " + id + " is not pending");
      return Reply{409, json::to_compact_text(Value::object({{"error", std::move(refusal)}}))};
    }
    const Value now = Value::integer(world.clock_.millis());
    put(*record, "status", Value::string("resolved"));
    put(*record, "decision",
        Value::object({{"id", Value::string(id)},
                       {"outcome", at(body, "outcome")},
                       {"decided_at", now},
                       {"reason", Value::string("")}}));
    put(*record, "resolved_at", now);
    stub.push_event(event_line(
        key, Value::object({{"kind", Value::string("runtime_permission_resolved")}, {"record", *record}})));
    if (!held_in.empty()) push_inbox(held_in);
    return envelope(std::string(op.reply_key), std::move(*record));
  }

  // The host session of the peer `key` bound to `room`, else "".
  std::string session_in_room(const std::string& key, const std::string& room) {
    for (const auto& entry : data("peers").items()) {
      const Value& agent = at(entry, "peer");
      const std::string profile = text_at(agent, "profile");
      if ((profile.empty() ? "default" : profile) + "/" + text_at(agent, "scope") != key) continue;
      for (const auto& session : at(agent, "host_sessions").items()) {
        if (text_at(session, "room") == room) return text_at(session, "id");
      }
    }
    return "";
  }

  // An answer sent to a room ends the room's open questions that it quotes (as
  // the page writes an answer: Re: "prompt"), announced as the daemon does; an
  // inbox that held them is pushed again without them.
  void resolve_answered(const std::string& chat, const std::string& content) {
    auto answered = [&](const Value& q) {
      return content.find("Re: \"" + quoted_prompt(text_at(q, "prompt")) + "\"") != std::string::npos;
    };
    // Question key -> the ids it ended, and the session that asked.
    std::map<std::string, std::vector<std::string>> ended;
    std::map<std::string, std::string> session;
    auto take = [&](const std::string& key, Value& list) {
      if (!list.is_array()) return false;
      const auto lane = question_lane(key);
      if (!lane || lane->room != chat) return false;
      auto& ids = ended[key];
      bool any = false;
      for (const auto& q : list.items()) {
        if (!answered(q)) continue;
        any = true;
        if (std::ranges::find(ids, text_at(q, "id")) == ids.end()) ids.push_back(text_at(q, "id"));
      }
      std::erase_if(list.items(), answered);
      return any;
    };
    for (auto& [key, group] : object_at(world.data_, "open_questions").members()) {
      if (take(key, array_at(group, "questions"))) session[key] = text_at(group, "session");
    }
    std::vector<std::string> changed;
    if (data("inbox").is_object()) {
      for (auto& [profile, snapshot] : data("inbox").members()) {
        Value* open = mutable_at(snapshot, "open_questions_by_task");
        if (!open || !open->is_object()) continue;
        bool any = false;
        for (auto& [key, list] : open->members())
          any = take(key, list) || any;
        if (!any) continue;
        auto members = open->members();
        std::erase_if(members, [](const auto& m) { return m.second.is_array() && m.second.items().empty(); });
        *open = Value::object(std::move(members));
        changed.push_back(profile);
      }
    }
    for (const auto& [key, ids] : ended) {
      if (ids.empty()) continue;
      const auto lane = question_lane(key);
      std::vector<Value> list;
      for (const auto& id : ids)
        list.push_back(Value::string(id));
      const std::string asked =
          session.contains(key) ? session[key] : session_in_room(lane->peer, lane->room);
      stub.push_event(
          event_line(lane->peer, Value::object({{"kind", Value::string("agent_questions_resolved")},
                                                {"session", Value::string(asked)},
                                                {"room", Value::string(lane->room)},
                                                {"task_id", Value::string(lane->task)},
                                                {"question_ids", Value::array(std::move(list))}})));
    }
    for (const auto& profile : changed)
      push_inbox(profile);
  }

  // A new local agent joins the peers, announced with peer_added (without a
  // scope: the empty record).
  Reply ensure_peer() {
    const Value& opts = at(body, "opts");
    const std::string profile = text_at(opts, "profile");
    const std::string scope = text_at(opts, "scope");
    if (scope.empty()) return empty_reply(op);
    Value record = Value::object({{"scope", Value::string(scope)},
                                  {"profile", Value::string(profile)},
                                  {"cwd", at(opts, "cwd")},
                                  {"agent_id", Value::string("ag-" + scope)},
                                  {"agent_name", at(opts, "agent_name")},
                                  {"handle", Value::string(scope)},
                                  {"host", at(opts, "host")},
                                  {"started_at", Value::integer(0)},
                                  {"host_sessions", Value::array()}});
    Value status = Value::object({{"peer", std::move(record)},
                                  {"state", Value::string("connected")},
                                  {"running", Value::boolean(true)},
                                  {"warning", Value::string("")}});
    auto& peers = data("peers").items();
    std::erase_if(peers, [&](const Value& p) {
      return text_at(at(p, "peer"), "profile") == profile && text_at(at(p, "peer"), "scope") == scope;
    });
    peers.push_back(status);
    const std::string key = (profile.empty() ? "default" : profile) + "/" + scope;
    Value kind = Value::object({{"kind", Value::string("peer_added")}, {"status", status}});
    stub.push_event(
        json::to_compact_text(Value::object({{"peer", Value::string(key)}, {"kind", std::move(kind)}})));
    return envelope("status", std::move(status));
  }

  // What the world holds for one agent's page ("agent_pages", keyed by
  // profile/scope): its runtime gauges and its briefing; else the empty record.
  Reply agent_page(std::string_view field) {
    Value* found = peer();
    if (!found) return not_found("peer");
    const Value& record = at(*found, "peer");
    const Value& page =
        at(at(world.data_, "agent_pages"), text_at(record, "profile") + "/" + text_at(record, "scope"));
    const Value& held = at(page, field);
    return held.is_null() ? empty_reply(op) : envelope(std::string(op.reply_key), held);
  }

  Reply answer() {
    const std::string_view name = op.name;
    if (name == "runtime_gauges") return agent_page("gauges");
    if (name == "operator_instructions") return agent_page("briefing");
    if (name == "resolve_inbox_attention") return resolve_inbox_attention();
    if (name == "runtime_permissions") return runtime_permissions();
    if (name == "decide_runtime_permission") return decide_runtime_permission();
    if (name == "ensure_peer") return ensure_peer();
    if (name == "list_peers") return envelope("peers", data("peers"));
    if (name == "accounts") return envelope("accounts", data("accounts"));
    if (name == "add_account") return save_account("api_key");
    if (name == "add_oauth_account") return save_account("oauth");
    if (name == "deployment_status" && world.fingerprint_) {
      Value status = sample(op);
      put(status, "fingerprint", Value::string(*world.fingerprint_));
      return envelope(std::string(op.reply_key), std::move(status));
    }
    if (name == "peer_status" || name == "restart_peer") {
      Value* found = peer();
      return found ? envelope("status", *found) : not_found("peer");
    }
    if (name == "list_sessions") {
      Value* found = peer();
      return found ? envelope("sessions", at(at(*found, "peer"), "host_sessions")) : not_found("peer");
    }
    if (name == "rooms") return envelope("rooms", rooms_of_profile());
    if (name == "account_room_snapshot" || name == "refresh_account_rooms") {
      Value snapshot = sample(op);
      put(snapshot, "rooms", rooms_of_profile());
      return envelope("snapshot", std::move(snapshot));
    }
    if (name == "room_participants" || name == "participants") {
      Value* found = room();
      return found ? envelope("participants", at(*found, "participants")) : not_found("room");
    }
    if (name == "whoami") {
      const Value& user = at(at(world.data_, "whoami"), text_at(body, "profile"));
      return user.is_null() ? empty_reply(op) : envelope("user", user);
    }
    if (name == "room_peers") {
      // Who the picker may add, by kind ("agent" or "user").
      const Value& peers = at(at(world.data_, "room_peers"), text_at(body, "kind"));
      return peers.is_array() ? envelope("peers", peers) : empty_reply(op);
    }
    if (name == "room_messages") return messages_as("messages");
    if (name == "room_message_snapshot" || name == "refresh_room_messages") return messages_as("messages");
    if (name == "room_send") return room_send();
    if (name == "room_plan") {
      Value* found = room();
      if (found && !at(*found, "plan").is_null()) return envelope("plan", at(*found, "plan"));
      return empty_reply(op);
    }
    if (name == "list_work_items") {
      // The target names the agent by handle or, with an empty handle, by profile and scope.
      Value* agent = peer();
      const Value& items = agent ? work_items_of(at(*agent, "peer"), text_at(body, "room")) : kNull;
      return ok(Value::object({{"items", items.is_array() ? items : Value::array()}, {"source", Value()}}));
    }
    if (name == "list_room_work_lanes") return room_work_lanes();
    if (name == "usage_report" && !at(world.data_, "usage").is_null())
      return envelope("report", at(world.data_, "usage"));
    if (name == "contacts_overview") {
      const Value& overview = at(at(at(world.data_, "contacts"), "overviews"), text_at(body, "profile"));
      return overview.is_null() ? empty_reply(op) : envelope("overview", overview);
    }
    if (name == "contacts") {
      const Value& held = at(at(at(world.data_, "contacts"), "agents"), text_at(body, "agent_id"));
      return held.is_null() ? empty_reply(op) : envelope(std::string(op.reply_key), held);
    }
    if (name == "contact_resolve" || name == "contact_request_create")
      return contact_lookup(name == "contact_resolve");
    return empty_reply(op);
  }

  // A handle of the world's directory resolves, and a request to it is pending;
  // any other handle gets the empty record, as before the directory existed.
  Reply contact_lookup(bool resolve) {
    std::string handle = text_at(body, "handle");
    if (handle.starts_with('@')) handle.erase(0, 1);
    const Value& directory = at(at(world.data_, "contacts"), "directory");
    if (!directory.is_array()) return empty_reply(op);
    for (const auto& entry : directory.items()) {
      if (text_at(entry, "handle") != handle) continue;
      if (resolve) return envelope("resolved", entry);
      return envelope("request", Value::object({{"id", Value::string("rq-" + handle)},
                                                {"status", Value::string("pending")},
                                                {"message", Value::string(text_at(body, "message"))},
                                                {"kind", at(entry, "kind")},
                                                {"name", at(entry, "name")},
                                                {"handle", at(entry, "handle")}}));
    }
    return empty_reply(op);
  }
};

std::expected<std::shared_ptr<World>, std::string> World::from_text(std::string_view fixture) {
  auto world = std::make_shared<World>();
  json::Error error;
  if (!json::parse_value(fixture, world->data_, error)) return std::unexpected(error.text());
  if (!world->data_.is_object()) return std::unexpected("the world fixture is not a JSON object");
  // A world written again after a restart goes on counting where the daemon it stands for was.
  world->mutations_ = count_at(world->data_, "mutation_sequence");
  // A clock off by more than a century is taken as a century off: its stamps stay dates.
  constexpr std::int64_t kCentury = 100LL * 366 * 86400;
  if (const Value& offset = at(world->data_, "clock_offset_s"); offset.kind() == json::Kind::Signed)
    world->clock_.offset = std::chrono::seconds(std::max(offset.as_signed(), -kCentury));
  else if (offset.kind() == json::Kind::Unsigned)
    world->clock_.offset = std::chrono::seconds(
        static_cast<std::int64_t>(std::min(offset.as_unsigned(), static_cast<std::uint64_t>(kCentury))));
  world->take_room_messages();
  return world;
}

// The rooms' messages move out of the fixture into their rooms' ordered stores.
namespace {

// A long room made by count: message n is "<chat>-<n, 7 digits>", written by
// Grace Hopper n seconds after `from_s` (epoch seconds), so that a fixture of
// 200,000 messages takes a line, not 60 MB.
void generate_messages(RoomMessages& held, const std::string& chat, std::size_t count, std::size_t from_s) {
  using namespace std::chrono;
  for (std::size_t n = 0; n < count; ++n) {
    std::string number = std::to_string(n);
    const std::string id = chat + "-" + std::string(number.size() < 7 ? 7 - number.size() : 0, '0') + number;
    const sys_time<milliseconds> at{seconds(from_s + n)};
    const std::string stamp = platform::format_rfc3339_millis(at).value_or("");
    held.put(Value::object({{"id", Value::string(id)},
                            {"chat_id", Value::string(chat)},
                            {"content", Value::string(chat + " message " + number)},
                            {"message_type", Value::string("text")},
                            {"sender_id", Value::string("u-grace")},
                            {"sender_name", Value::string("Grace Hopper")},
                            {"sender_type", Value::string("user")},
                            {"inserted_at", Value::string(stamp)},
                            {"updated_at", Value::string(stamp)}}));
  }
}

} // namespace

void World::take_room_messages() {
  messages_.clear();
  Value* rooms = mutable_at(data_, "rooms");
  if (!rooms || !rooms->is_array()) return;
  for (auto& room : rooms->items()) {
    if (!room.is_object()) continue;
    const std::string chat = text_at(at(room, "chat"), "id");
    RoomMessages& held = messages_[chat];
    for (const auto& message : at(room, "messages").items())
      held.put(message);
    generate_messages(held, chat, count_at(room, "generated_messages"), count_at(room, "generated_from_s"));
    std::erase_if(room.members(), [](const Value::Member& m) { return m.first == "messages"; });
  }
}

// The daemon's clock: the machine's moved by the world's offset, and later
// at each stamp than at the one before, as a daemon's stored times are.
std::string World::Clock::stamp() {
  using namespace std::chrono;
  last = std::max(floor<milliseconds>(system_clock::now()) + offset, last + milliseconds(1));
  return platform::format_rfc3339_millis(last).value_or("");
}

std::int64_t World::Clock::millis() const {
  using namespace std::chrono;
  return (floor<milliseconds>(system_clock::now()) + offset).time_since_epoch().count();
}

std::expected<std::shared_ptr<World>, std::string> World::load(const std::filesystem::path& fixture) {
  std::ifstream in(fixture, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + fixture.string());
  std::stringstream text;
  text << in.rdbuf();
  return from_text(text.str());
}

void World::set_fingerprint(std::string fingerprint) {
  std::lock_guard lock(mutex_);
  fingerprint_ = std::move(fingerprint);
}

// A test hands the stand-in one daemon event to stream; an inbox snapshot
// among them becomes the inbox the world resolves items of.
Reply World::push(std::string_view line, ZeldStub& stub) {
  Value event;
  json::Error error;
  // Only what the desktop can read is streamed: a fixture mistake is told here, not dropped there.
  if (auto decoded = json::from_text<domain::Event>(line); !decoded) {
    Value reason = Value::string("not a daemon event: " + decoded.error().text());
    return Reply{400, json::to_compact_text(Value::object({{"error", std::move(reason)}}))};
  }
  if (!json::parse_value(line, event, error)) return Reply{400, "{\"error\":\"not JSON\"}"};
  std::lock_guard lock(mutex_);
  const Value& kind = at(event, "kind");
  const std::string peer = text_at(event, "peer");
  // The asks and questions announced live are held as the daemon holds them,
  // for a decision or an answer to end.
  if (text_at(kind, "kind") == "runtime_permission_requested" ||
      text_at(kind, "kind") == "runtime_permission_resolved") {
    const Value& record = at(kind, "record");
    auto& asks = array_at(object_at(data_, "runtime_permissions"), peer).items();
    std::erase_if(asks, [&](const Value& r) {
      return text_at(at(r, "request"), "id") == text_at(at(record, "request"), "id");
    });
    if (text_at(kind, "kind") == "runtime_permission_requested") asks.insert(asks.begin(), record);
  }
  if (text_at(kind, "kind") == "agent_questions_asked" ||
      text_at(kind, "kind") == "agent_questions_resolved") {
    Value& group = object_at(object_at(data_, "open_questions"),
                             question_key(peer, text_at(kind, "room"), text_at(kind, "task_id")));
    put(group, "session", at(kind, "session"));
    auto& held = array_at(group, "questions").items();
    auto held_id = [&](const std::string& id) {
      return std::ranges::any_of(held, [&](const Value& q) { return text_at(q, "id") == id; });
    };
    if (text_at(kind, "kind") == "agent_questions_asked") {
      for (const auto& q : at(kind, "questions").items()) {
        if (!held_id(text_at(q, "id"))) held.push_back(q);
      }
    } else {
      for (const auto& id : at(kind, "question_ids").items()) {
        std::erase_if(held,
                      [&](const Value& q) { return id.is_string() && text_at(q, "id") == id.as_string(); });
      }
    }
  }
  if (text_at(kind, "kind") == "inbox_snapshot") {
    if (!mutable_at(data_, "inbox") || !at(data_, "inbox").is_object()) put(data_, "inbox", Value::object());
    put(*mutable_at(data_, "inbox"), text_at(kind, "profile"), at(kind, "snapshot"));
  }
  // A room with a head size is a long, live one: a pushed message joins it, as
  // a sent one does, and a later read finds it.
  if (text_at(kind, "kind") == "room_message") {
    if (Value* room = room_of(text_at(kind, "chat_id")); room && count_at(*room, "head_size") > 0)
      messages_[text_at(kind, "chat_id")].put(at(kind, "message"));
    fold_mention(peer, at(kind, "message"));
  }
  // A mutation changes its room as the daemon's would, and is streamed with the
  // next sequence of the world (and its account instance, unless it names one).
  if (text_at(kind, "kind") == "room_message_mutation") {
    const Value& mutation = at(kind, "mutation");
    const bool upsert = text_at(mutation, "kind") == "upsert";
    const Value& message = at(mutation, "message");
    const std::string chat = upsert ? text_at(message, "chat_id") : text_at(mutation, "chat_id");
    if (room_of(chat)) {
      if (upsert)
        messages_[chat].put(message);
      else
        messages_[chat].erase(text_at(mutation, "message_id"));
    }
    Value* changed = mutable_at(event, "kind");
    put(*changed, "sequence", Value::unsigned_integer(++mutations_));
    if (text_at(*changed, "account_instance").empty())
      put(*changed, "account_instance", Value::string(text_at(data_, "account_instance")));
  }
  stub.push_event(json::to_compact_text(event));
  return Reply{200, "{}"};
}

Value World::empty_inbox() const {
  return Value::object({{"account_instance", Value::string(text_at(data_, "account_instance"))},
                        {"account_generation", Value::unsigned_integer(0)},
                        {"direct_mentions", Value::array()},
                        {"mentions", Value::array()},
                        {"open_questions_by_task", Value::object()},
                        {"pending_permissions", Value::array()},
                        {"read_ids", Value::array()},
                        {"done_ids", Value::array()},
                        {"recovery", Value::object({{"state", Value::string("idle")},
                                                    {"detail", Value::string("")},
                                                    {"completed_rooms", Value::unsigned_integer(0)},
                                                    {"total_rooms", Value::unsigned_integer(0)}})}});
}

// A live message that mentions the signed-in user of the event's account (a
// text message holding "@[[" id "]]", sent by another) joins the inbox the
// world holds for it, with the mutation sequence the room stands at, as the
// daemon takes a mention into attention: the next snapshot lists it.
void World::fold_mention(const std::string& peer, const Value& message) {
  const std::string profile = peer.starts_with("human/") ? peer.substr(6) : profile_of(peer);
  const std::string user = text_at(at(at(data_, "whoami"), profile), "id");
  if (user.empty() || text_at(message, "message_type") != "text" || text_at(message, "sender_id") == user ||
      text_at(message, "content").find("@[[" + user + "]]") == std::string::npos)
    return;
  if (!at(data_, "inbox").is_object()) put(data_, "inbox", Value::object());
  Value& inboxes = *mutable_at(data_, "inbox");
  if (!at(inboxes, profile).is_object()) put(inboxes, profile, empty_inbox());
  auto& mentions = array_at(*mutable_at(inboxes, profile), "direct_mentions").items();
  const auto same = [&](const Value& held) {
    const Value& m = at(held, "message");
    return text_at(m, "id") == text_at(message, "id") && text_at(m, "chat_id") == text_at(message, "chat_id");
  };
  if (std::ranges::any_of(mentions, same)) return;
  mentions.push_back(
      Value::object({{"message", message}, {"mutation_sequence", Value::unsigned_integer(mutations_)}}));
}

Value World::inbox_of(const std::string& profile) {
  const Value& held = at(at(data_, "inbox"), profile);
  Value inbox = held.is_object() ? held : empty_inbox();
  auto& pending = array_at(inbox, "pending_permissions").items();
  for (const auto& [peer, asks] : at(data_, "runtime_permissions").members()) {
    if (profile_of(peer) != profile) continue;
    for (const auto& record : asks.items()) {
      const std::string id = text_at(at(record, "request"), "id");
      const bool listed = std::ranges::any_of(pending, [&](const Value& p) {
        return text_at(p, "peer_key") == peer && text_at(at(at(p, "record"), "request"), "id") == id;
      });
      if (!listed) pending.push_back(Value::object({{"peer_key", Value::string(peer)}, {"record", record}}));
    }
  }
  Value& open = object_at(inbox, "open_questions_by_task");
  for (const auto& [key, group] : at(data_, "open_questions").members()) {
    const auto lane = question_lane(key);
    const Value& questions = at(group, "questions");
    if (!lane || profile_of(lane->peer) != profile || !questions.is_array() || questions.items().empty())
      continue;
    auto& list = array_at(open, key).items();
    for (const auto& q : questions.items()) {
      if (std::ranges::none_of(list, [&](const Value& h) { return text_at(h, "id") == text_at(q, "id"); }))
        list.push_back(q);
    }
  }
  return inbox;
}

std::string World::inbox_event(const std::string& profile) {
  return event_line("human/" + profile, Value::object({{"kind", Value::string("inbox_snapshot")},
                                                       {"profile", Value::string(profile)},
                                                       {"snapshot", inbox_of(profile)}}));
}

std::vector<std::string> World::inbox_events() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& account : at(data_, "accounts").items()) {
    const Value& signed_in = at(account, "signed_in");
    if (signed_in.is_bool() && signed_in.as_bool()) lines.push_back(text_at(account, "profile"));
  }
  for (auto& line : lines)
    line = inbox_event(line);
  return lines;
}

Reply World::set(std::string_view body) {
  Value request;
  json::Error error;
  if (!json::parse_value(body, request, error) || !request.is_object())
    return Reply{400, "{\"error\":\"not a JSON object\"}"};
  const std::string key = text_at(request, "key");
  if (key.empty()) return Reply{400, "{\"error\":\"missing key\"}"};
  std::lock_guard lock(mutex_);
  put(data_, key, at(request, "value"));
  if (key == "rooms") take_room_messages();
  // The daemon changed meanwhile: its reads report where its count has got to.
  if (key == "mutation_sequence") mutations_ = count_at(data_, "mutation_sequence");
  return Reply{200, "{}"};
}

// Pushes each event of a JSON array, in order; the first refused stops the rest.
Reply World::push_all(std::string_view body, ZeldStub& stub) {
  Value events;
  json::Error error;
  if (!json::parse_value(body, events, error) || !events.is_array())
    return Reply{400, "{\"error\":\"not a JSON array of events\"}"};
  for (const auto& event : events.items()) {
    Reply reply = push(json::to_compact_text(event), stub);
    if (reply.status != 200) return reply;
  }
  return Reply{200, "{}"};
}

Reply World::hold(std::string_view body, ZeldStub& stub) {
  Value request;
  json::Error error;
  const Value* held =
      json::parse_value(body, request, error) && request.is_object() ? request.find("held") : nullptr;
  if (!held || !held->is_bool()) return Reply{400, "{\"error\":\"expected {\\\"held\\\": true or false}\"}"};
  stub.hold_events(held->as_bool());
  return Reply{200, "{}"};
}

Value* World::room_of(const std::string& chat) {
  Value* rooms = mutable_at(data_, "rooms");
  if (!rooms || !rooms->is_array()) return nullptr;
  for (auto& room : rooms->items()) {
    if (text_at(at(room, "chat"), "id") == chat) return &room;
  }
  return nullptr;
}

void World::serve(ZeldStub& stub) {
  stub.serve_live_events();
  stub.greet_streams_with([world = shared_from_this()] { return world->inbox_events(); });
  stub.handle_with(
      [world = shared_from_this(), &stub](const Request& request) { return world->answer(request, stub); });
}

std::optional<Reply> World::answer(const Request& request, ZeldStub& stub) {
  if (request.target == kPushRoute) return push(request.body, stub);
  if (request.target == kSetRoute) return set(request.body);
  if (request.target == kPushAllRoute) return push_all(request.body, stub);
  if (request.target == kHoldRoute) return hold(request.body, stub);
  const client::OpSpec* op = route_operation(request.target);
  if (!op) return std::nullopt;
  std::lock_guard lock(mutex_);
  // A route the fixture slows by "read_delay_ms" ({route: ms}) is read that much later, as the world stands
  // then: a daemon that answers late with what it holds when it answers.
  if (const std::size_t later = count_at(at(data_, "read_delay_ms"), op->route); later > 0) {
    Reply deferred;
    deferred.delay = std::chrono::milliseconds(later);
    deferred.then = [world = shared_from_this(), request, &stub, op] {
      std::lock_guard again(world->mutex_);
      return world->answer_now(*op, request, stub);
    };
    return deferred;
  }
  return answer_now(*op, request, stub);
}

// Answers an operation's request from the world as it stands (the caller holds the lock).
Reply World::answer_now(const client::OpSpec& operation, const Request& request, ZeldStub& stub) {
  const client::OpSpec* op = &operation;
  Value body;
  json::Error error;
  if (!request.body.empty() && !json::parse_value(request.body, body, error)) {
    return Reply{400, "{\"error\":\"request body is not JSON\"}"};
  }
  // Saved notification preferences are what the next read returns.
  if (op->name == "set_notification_preferences") {
    const Value& preferences = at(body, "preferences");
    if (!preferences.is_object()) return Reply{400, "{\"error\":\"preferences must be an object\"}"};
    if (!at(data_, "replies").is_object()) put(data_, "replies", Value::object({}));
    put(*mutable_at(data_, "replies"), "/v1/notificationPreferences",
        Value::object({{"preferences", preferences}}));
    return envelope("preferences", preferences);
  }
  // A route the fixture slows ("reply_delay_ms": {route: ms}) is answered as it stands now, that much later:
  // a daemon busy elsewhere, or a long way off.
  const auto slowed = [&](Reply reply) {
    reply.delay = std::chrono::milliseconds(count_at(at(data_, "reply_delay_ms"), op->route));
    return reply;
  };
  if (const Value& fixed = at(at(data_, "replies"), op->route); !fixed.is_null()) return slowed(ok(fixed));
  return slowed(Access{*this, *op, body, stub}.answer());
}

} // namespace zel::stub
