#include "zel/desktop/core/kept_inbox.hpp"

#include <algorithm>
#include <set>

#include "zel/desktop/core/events.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {

namespace ev = domain::events;

std::string event_profile(const std::string& peer) {
  constexpr std::string_view human = "human/";
  if (peer.starts_with(human)) return peer.substr(human.size());
  return peer.substr(0, peer.find('/'));
}

namespace {

// The key the page files a task's questions under: peer key, NUL, room, ":", task.
std::string question_key(const std::string& peer, const std::string& room, const std::string& task) {
  return peer + '\0' + room + ':' + task;
}

const domain::InboxSnapshot* snapshot_of(const domain::Event& event) {
  return &std::get<ev::InboxSnapshot>(event.kind).snapshot;
}

bool lists_ask(const domain::InboxSnapshot* snapshot, const std::string& peer, const std::string& id) {
  return snapshot &&
         std::ranges::any_of(snapshot->pending_permissions, [&](const domain::InboxPermission& p) {
           return p.peer_key == peer && p.record.request.id == id;
         });
}

std::set<std::string> listed_questions(const domain::InboxSnapshot* snapshot, const std::string& key) {
  std::set<std::string> ids;
  if (!snapshot) return ids;
  if (auto it = snapshot->open_questions_by_task.find(key); it != snapshot->open_questions_by_task.end())
    for (const auto& q : it->second)
      ids.insert(q.id);
  return ids;
}

// The page's mentions: those of `direct_mentions`, else the legacy list.
std::vector<const domain::RoomMessage*> mentions_of(const domain::InboxSnapshot* snapshot) {
  std::vector<const domain::RoomMessage*> out;
  if (!snapshot) return out;
  for (const auto& d : snapshot->direct_mentions)
    out.push_back(&d.message);
  if (out.empty())
    for (const auto& m : snapshot->mentions)
      out.push_back(&m);
  return out;
}

// A mention is filed under its room: a change names both.
using MentionKey = std::pair<std::string, std::string>; // room, message

bool lists_mention(const domain::InboxSnapshot* snapshot, const MentionKey& key) {
  return std::ranges::any_of(mentions_of(snapshot), [&](const domain::RoomMessage* m) {
    return m->chat_id.value == key.first && m->id == key.second;
  });
}

bool lists_mention_in(const domain::InboxSnapshot* snapshot, const std::string& chat) {
  return std::ranges::any_of(mentions_of(snapshot),
                             [&](const domain::RoomMessage* m) { return m->chat_id.value == chat; });
}

// The ask an event names, when it is about one.
std::optional<std::string> ask_of(const domain::Event& event) {
  if (const auto* r = std::get_if<ev::RuntimePermissionRequested>(&event.kind)) return r->record.request.id;
  if (const auto* r = std::get_if<ev::RuntimePermissionResolved>(&event.kind)) return r->record.request.id;
  return std::nullopt;
}

std::optional<std::string> question_key_of(const domain::Event& event) {
  if (const auto* a = std::get_if<ev::AgentQuestionsAsked>(&event.kind))
    return question_key(event.peer.value, a->room.value, a->task_id);
  if (const auto* r = std::get_if<ev::AgentQuestionsResolved>(&event.kind))
    return question_key(event.peer.value, r->room.value, r->task_id);
  return std::nullopt;
}

// The questions an ask or a resolution names.
std::vector<std::string> questions_named(const domain::Event& event) {
  std::vector<std::string> ids;
  if (const auto* a = std::get_if<ev::AgentQuestionsAsked>(&event.kind))
    for (const auto& q : a->questions)
      ids.push_back(q.id);
  if (const auto* r = std::get_if<ev::AgentQuestionsResolved>(&event.kind)) ids = r->question_ids;
  return ids;
}

// Takes the questions `gone` out of an ask or a resolution; false when it names none after.
bool without_questions(domain::Event& event, const std::set<std::string>& gone) {
  if (auto* a = std::get_if<ev::AgentQuestionsAsked>(&event.kind)) {
    std::erase_if(a->questions, [&](const domain::AgentQuestion& q) { return gone.contains(q.id); });
    return !a->questions.empty();
  }
  if (auto* r = std::get_if<ev::AgentQuestionsResolved>(&event.kind)) {
    std::erase_if(r->question_ids, [&](const std::string& id) { return gone.contains(id); });
    return !r->question_ids.empty();
  }
  return true;
}

// A message an event puts in place (a live arrival or an edit) or takes
// away, under the room the page files its mention in.
struct MessageChange {
  MentionKey key;
  const domain::RoomMessage* version = nullptr; // none: taken away
  bool live = false;                            // a `room_message`
};

std::optional<MessageChange> message_change(const domain::Event& event) {
  if (const auto* r = std::get_if<ev::RoomMessage>(&event.kind))
    return MessageChange{{r->chat_id.value, r->message.id}, &r->message, true};
  const auto* m = std::get_if<ev::RoomMessageMutation>(&event.kind);
  if (!m) return std::nullopt;
  if (const auto* upsert = std::get_if<domain::RoomMessageUpsert>(&m->mutation))
    return MessageChange{{upsert->message.chat_id.value, upsert->message.id}, &upsert->message, false};
  const auto& gone = std::get<domain::RoomMessageDelete>(m->mutation);
  return MessageChange{{gone.chat_id.value, gone.message_id}, nullptr, false};
}

std::optional<MentionKey> changed_message(const domain::Event& event) {
  if (auto change = message_change(event)) return change->key;
  return std::nullopt;
}

bool is_removal(const domain::Event& event) {
  const auto change = message_change(event);
  return change && !change->version;
}

// Whether a message may mention a user: a text message that holds a mention
// token, "@[[", an id and "]]" (the page knows which user it means).
bool may_mention(const domain::RoomMessage& m) {
  if (m.message_type != "text") return false;
  const auto open = m.content.find("@[[");
  return open != std::string::npos && m.content.find("]]", open + 4) != std::string::npos;
}

std::optional<std::string> room_left(const domain::Event& event) {
  const auto* c = std::get_if<ev::ChatRemoved>(&event.kind);
  if (!c || !event.peer.value.starts_with("human/")) return std::nullopt;
  return c->chat_id.value;
}

// Whether a change comes from another account instance than the snapshot's (both named).
bool another_instance(const domain::InboxSnapshot* snapshot, const domain::Event& event) {
  const auto* m = std::get_if<ev::RoomMessageMutation>(&event.kind);
  return snapshot && m && !snapshot->account_instance.empty() && !m->account_instance.empty() &&
         m->account_instance != snapshot->account_instance;
}

// Whether a page holding `held` (none: no snapshot yet) takes `next`.
bool takes(const domain::InboxSnapshot* held, bool after_gap, const domain::InboxSnapshot& next) {
  if (!held || after_gap) return true;
  if (next.account_generation < held->account_generation) return false;
  return !(next.account_generation == held->account_generation && !next.account_instance.empty() &&
           !held->account_instance.empty() && next.account_instance != held->account_instance);
}

} // namespace

void KeptInbox::take(const domain::Event& event) {
  const std::uint64_t order = ++taken_;
  if (const auto* s = std::get_if<ev::InboxSnapshot>(&event.kind)) {
    auto& profile = profiles_[s->profile];
    const bool after_gap = profile.snapshot && profile.snapshot->order < last_gap_;
    if (!takes(profile.held(), after_gap, s->snapshot)) return;
    profile.snapshot = Kept{order, event};
    std::vector<Kept> asked;
    for (auto& kept : profile.since) {
      if (!std::holds_alternative<ev::AgentQuestionsAsked>(kept.event.kind)) continue;
      const auto open = listed_questions(&s->snapshot, *question_key_of(kept.event));
      std::set<std::string> closed;
      for (const auto& id : questions_named(kept.event))
        if (!open.contains(id)) closed.insert(id);
      if (without_questions(kept.event, closed)) asked.push_back(std::move(kept));
    }
    profile.since = std::move(asked);
    // A room left still matters while a snapshot from before it lists a mention in it.
    std::erase_if(rooms_left_,
                  [&](const Kept& left) { return !mentions_before(*room_left(left.event), left.order); });
    return;
  }
  if (auto room = room_left(event)) {
    // The page drops the room's mentions, the live ones it would place among them.
    for (auto& entry : profiles_) {
      auto& since = entry.second.since;
      const auto live = live_mentions(entry.second);
      for (auto i = live.rbegin(); i != live.rend(); ++i)
        if (changed_message(since[*i].event)->first == *room)
          since.erase(since.begin() + static_cast<std::ptrdiff_t>(*i));
    }
    std::erase_if(rooms_left_, [&](const Kept& left) { return room_left(left.event) == room; });
    // The page drops the room's mentions from every profile's Inbox.
    if (mentions_before(*room, order)) rooms_left_.push_back(Kept{order, event});
    return;
  }
  const std::string name = event_profile(event.peer.value);
  auto& profile = profiles_[name];
  const auto* snapshot = profile.held();
  auto& since = profile.since;

  if (auto ask = ask_of(event)) {
    std::erase_if(
        since, [&](const Kept& kept) { return kept.event.peer == event.peer && ask_of(kept.event) == ask; });
    if (std::holds_alternative<ev::RuntimePermissionRequested>(event.kind) ||
        lists_ask(snapshot, event.peer.value, *ask))
      since.push_back(Kept{order, event});
    return;
  }
  if (auto key = question_key_of(event)) {
    const auto named = questions_named(event);
    const std::set<std::string> ids(named.begin(), named.end());
    // A question is named once: by this event now.
    std::vector<Kept> rest;
    for (auto& kept : since)
      if (question_key_of(kept.event) != key || without_questions(kept.event, ids))
        rest.push_back(std::move(kept));
    since = std::move(rest);
    Kept copy{order, event};
    if (std::holds_alternative<ev::AgentQuestionsResolved>(copy.event.kind)) {
      const auto listed = listed_questions(snapshot, *key);
      std::set<std::string> unlisted;
      for (const auto& id : ids)
        if (!listed.contains(id)) unlisted.insert(id);
      if (!without_questions(copy.event, unlisted)) return;
    }
    if (!questions_named(copy.event).empty()) since.push_back(std::move(copy));
    return;
  }
  if (message_change(event)) take_message(profile, Kept{order, event});
}

void KeptInbox::take_message(Profile& profile, Kept kept) {
  const auto change = *message_change(kept.event);
  // The page takes no change of another account instance than its Inbox's.
  if (another_instance(profile.held(), kept.event)) return;
  auto& since = profile.since;
  const auto same = [&](const Kept& k) { return changed_message(k.event) == change.key; };
  if (lists_mention(profile.held(), change.key) && !dropped_before(profile, change.key, kept.order)) {
    // A mention the snapshot lists: its last edit, or its removal. Arriving
    // again, it is the message the snapshot holds.
    if (change.live) return;
    std::erase_if(since, same);
    since.push_back(std::move(kept));
    return;
  }
  // A message the page holds no mention of: its latest version while it may
  // mention the user (a removal of the snapshot's copy stays before it).
  std::erase_if(since, [&](const Kept& k) { return same(k) && !is_removal(k.event); });
  if (!change.version || !may_mention(*change.version)) return;
  since.push_back(std::move(kept));
  if (const auto live = live_mentions(profile); live.size() > kLiveMentionsKept)
    since.erase(since.begin() + static_cast<std::ptrdiff_t>(live.front()));
}

std::vector<std::size_t> KeptInbox::live_mentions(const Profile& profile) const {
  std::set<MentionKey> listed, removed;
  for (const auto* m : mentions_of(profile.held()))
    listed.emplace(m->chat_id.value, m->id);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < profile.since.size(); ++i) {
    const auto& kept = profile.since[i];
    const auto change = message_change(kept.event);
    if (!change) continue;
    if (!change->version)
      removed.insert(change->key);
    else if (!listed.contains(change->key) || removed.contains(change->key) ||
             left_after_snapshot(profile, change->key.first, kept.order))
      out.push_back(i);
  }
  return out;
}

bool KeptInbox::dropped_before(const Profile& profile, const MentionKey& key, std::uint64_t order) const {
  return left_after_snapshot(profile, key.first, order) ||
         std::ranges::any_of(profile.since, [&](const Kept& k) {
           return k.order < order && is_removal(k.event) && changed_message(k.event) == key;
         });
}

bool KeptInbox::left_after_snapshot(const Profile& profile, const std::string& room,
                                    std::uint64_t order) const {
  return profile.snapshot && std::ranges::any_of(rooms_left_, [&](const Kept& left) {
           return profile.snapshot->order < left.order && left.order < order && room_left(left.event) == room;
         });
}

const domain::InboxSnapshot* KeptInbox::Profile::held() const {
  return snapshot ? snapshot_of(snapshot->event) : nullptr;
}

bool KeptInbox::mentions_before(const std::string& room, std::uint64_t order) const {
  return std::ranges::any_of(profiles_, [&](const auto& entry) {
    const auto& snapshot = entry.second.snapshot;
    return snapshot && snapshot->order < order && lists_mention_in(snapshot_of(snapshot->event), room);
  });
}

void KeptInbox::gap() {
  last_gap_ = ++taken_;
}

// In the order they were forwarded: the page replays a part of the stream as it went.
std::vector<domain::Event> KeptInbox::kept() const {
  std::vector<const Kept*> all;
  for (const auto& [name, profile] : profiles_) {
    if (profile.snapshot) all.push_back(&*profile.snapshot);
    for (const auto& kept : profile.since)
      all.push_back(&kept);
  }
  for (const auto& left : rooms_left_)
    all.push_back(&left);
  // The gap where it came: the snapshots before it count no more than the next.
  const Kept gap{last_gap_, domain::stream_resync_event()};
  if (owes_resync()) all.push_back(&gap);
  std::ranges::sort(all, {}, &Kept::order);
  std::vector<domain::Event> out;
  out.reserve(all.size());
  for (const auto* kept : all)
    out.push_back(kept->event);
  return out;
}

bool KeptInbox::owes_resync() const {
  return std::ranges::any_of(profiles_, [&](const auto& entry) {
    return entry.second.snapshot && entry.second.snapshot->order < last_gap_;
  });
}

std::vector<EmittedEvent> KeptInbox::for_new_page() const {
  std::vector<EmittedEvent> out;
  for (auto& event : kept()) {
    if (std::holds_alternative<ev::StreamResync>(event.kind))
      out.push_back(EmittedEvent{std::string(event_name(EventName::ResyncEvent)), "null", {}});
    else
      out.push_back(EmittedEvent{std::string(event_name(EventName::DaemonEvent)),
                                 json::to_compact_text(DaemonEvent{std::move(event)}),
                                 {}});
  }
  return out;
}

std::expected<void, std::string> KeptInbox::check() const {
  std::uint64_t last = 0;
  for (const auto& [name, profile] : profiles_) {
    const auto* snapshot = profile.held();
    if (profile.snapshot && std::get<ev::InboxSnapshot>(profile.snapshot->event.kind).profile != name)
      return std::unexpected("the snapshot of " + name + " is another profile's");
    std::set<std::pair<std::string, std::string>> asks;
    std::map<MentionKey, std::pair<bool, bool>> messages; // a change kept, a version placed
    std::size_t live = 0;
    std::map<std::string, std::set<std::string>> questions;
    std::uint64_t before = 0;
    const auto placed_at = live_mentions(profile);
    for (std::size_t i = 0; i < profile.since.size(); ++i) {
      const auto& [order, event] = profile.since[i];
      if (order <= before) return std::unexpected("the events since a snapshot are kept out of their order");
      // Only the asks of questions still open may predate it.
      if (profile.snapshot && order < profile.snapshot->order &&
          !std::holds_alternative<ev::AgentQuestionsAsked>(event.kind))
        return std::unexpected("an event from before the snapshot is kept");
      before = order;
      last = std::max(last, order);
      if (event_profile(event.peer.value) != name)
        return std::unexpected("an event of another profile is kept");
      if (auto ask = ask_of(event)) {
        if (!asks.emplace(event.peer.value, *ask).second)
          return std::unexpected("an ask is kept twice: " + *ask);
        if (std::holds_alternative<ev::RuntimePermissionResolved>(event.kind) &&
            !lists_ask(snapshot, event.peer.value, *ask))
          return std::unexpected("a resolution of an ask no snapshot lists: " + *ask);
      } else if (auto key = question_key_of(event)) {
        const auto named = questions_named(event);
        if (named.empty()) return std::unexpected("a question event names no question");
        const auto listed = listed_questions(snapshot, *key);
        // Once by one event at most (which may name it twice, as the daemon sent it).
        for (const auto& id : std::set<std::string>(named.begin(), named.end())) {
          if (!questions[*key].insert(id).second) return std::unexpected("a question is named twice: " + id);
          if (std::holds_alternative<ev::AgentQuestionsResolved>(event.kind) && !listed.contains(id))
            return std::unexpected("a resolution of a question no snapshot lists: " + id);
        }
      } else if (auto change = message_change(event)) {
        const auto& key = change->key;
        if (another_instance(snapshot, event))
          return std::unexpected("a change of another account instance is kept: " + key.second);
        auto& [changed, placed] = messages[key];
        if (std::ranges::binary_search(placed_at, i)) {
          // A live mention to place: the latest version, of a message that may mention.
          if (!may_mention(*change->version))
            return std::unexpected("a version of a message that mentions nobody is kept: " + key.second);
          if (placed) return std::unexpected("a live message is kept twice: " + key.second);
          placed = true;
          ++live;
        } else {
          // A mention of the snapshot: its last change, before any version placed after it.
          if (!lists_mention(snapshot, key)) return std::unexpected("a change of no mention: " + key.second);
          if (change->live)
            return std::unexpected("a mention the snapshot lists is kept as it arrived again");
          if (changed || placed) return std::unexpected("a mention's change is kept twice: " + key.second);
          changed = true;
        }
      } else {
        return std::unexpected("an event of a kind the Inbox does not derive from is kept");
      }
    }
    if (live > kLiveMentionsKept) return std::unexpected("more live messages are kept than the bound");
  }
  std::set<std::string> rooms;
  for (const auto& [order, event] : rooms_left_) {
    const auto room = room_left(event);
    if (!room) return std::unexpected("a room left is not a room the account left");
    if (!mentions_before(*room, order))
      return std::unexpected("a room left with no mention before: " + *room);
    if (!rooms.insert(*room).second) return std::unexpected("a room left is kept twice: " + *room);
  }
  if (last > taken_) return std::unexpected("an event is kept from the future");
  return {};
}

} // namespace zel::desktop
