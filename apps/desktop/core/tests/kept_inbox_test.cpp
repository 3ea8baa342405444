/*
 * Checks what the core keeps of the daemon's events so that a page starting late shows the same
 * Inbox as one that listened from the start. Small builders make events that compare equal when
 * built from the same values. A table of histories pins exactly which events stay and in what
 * order, and random histories compare a model of the page that heard everything with models
 * started from what was kept. The last tests go through the core itself, two of them with a stub
 * daemon on the other end of the link.
 */
#include "zel/desktop/core/kept_inbox.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core_fixture.hpp"
#include "world.hpp"
#include "zel/desktop/core/daemon_link.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing::kept_inbox {
namespace {

namespace ev = domain::events;
using domain::Event;

// The peer's name also tells the profile: `work/zeld` is an agent of the profile `work`, and
// `human/work` is that profile's own account.
Event event(std::string peer, domain::EventKind kind) {
  return Event{domain::PeerKey{std::move(peer)}, std::move(kind)};
}

// Sets just the id and the status, so two records of one id and status are equal wherever they are
// built.
domain::RuntimePermissionRecord record(const std::string& id, bool pending) {
  domain::RuntimePermissionRecord r;
  r.request.id = id;
  r.status = pending ? domain::RuntimePermissionStatus::Pending : domain::RuntimePermissionStatus::Resolved;
  return r;
}
Event requested(const std::string& peer, const std::string& id) {
  return event(peer, ev::RuntimePermissionRequested{record(id, true)});
}
// Within this namespace the name hides the fixture's `resolved`, which makes the outcome of a
// command.
Event resolved(const std::string& peer, const std::string& id) {
  return event(peer, ev::RuntimePermissionResolved{record(id, false)});
}

// Everything besides the peer, the room and the ids is fixed, the time included. An ask of q1 and
// q2 cut down to q2 is therefore equal to one built with q2 alone, which is how the cases below
// state it.
Event asked(const std::string& peer, const std::string& room, const std::vector<std::string>& ids) {
  ev::AgentQuestionsAsked a;
  a.room = domain::ChatId{room};
  a.task_id = "t";
  for (const auto& id : ids)
    a.questions.push_back(domain::AgentQuestion{id, "prompt " + id, {}, false});
  a.asked_at = 1797584400000;
  return event(peer, a);
}
Event answered(const std::string& peer, const std::string& room, const std::vector<std::string>& ids) {
  ev::AgentQuestionsResolved r;
  r.room = domain::ChatId{room};
  r.task_id = "t";
  r.question_ids = ids;
  return event(peer, r);
}
// The key under which a snapshot lists a task's open questions: the peer, a NUL, the room, a colon
// and the task. `work/zeld` and `r` give `work/zeld`, NUL, `r:t`. The NUL is added as a character,
// since an appended literal "\0" would add nothing. PageModel builds the same key from live
// events, so the two have to stay alike or an answer would miss the snapshot's question.
std::string question_key(const std::string& peer, const std::string& room) {
  return peer + '\0' + room + ":t";
}

// The signed-in user of every profile here.
const std::string kUser = "u-ada";

// A message, by the first letter of its id: "b" mentions another user, "s" is
// the user's own, "t" an agent's thought, "p" plain text; any other mentions
// the user. A message's content is the same in every version of it.
domain::RoomMessage message(const std::string& chat, const std::string& id) {
  domain::RoomMessage m;
  m.id = id;
  m.chat_id = domain::ChatId{chat};
  m.content = "@[[" + kUser + "]] " + id;
  m.message_type = "text";
  m.sender_id = "u-grace";
  switch (id.empty() ? 'm' : id[0]) {
  case 'b':
    m.content = "@[[u-bob]] " + id;
    break;
  case 's':
    // The content still mentions the user, so the sender alone decides that this one does not
    // count.
    m.sender_id = kUser;
    break;
  case 't':
    // Here too the mention stays in the text, and the type alone rules the message out.
    m.message_type = "thought";
    break;
  case 'p':
    m.content = "plain " + id;
    break;
  default:
    break;
  }
  return m;
}

// As the page decides it: a text message that mentions the user, sent by another.
bool mentions_user(const domain::RoomMessage& m) {
  // Narrower than what KeptInbox keeps: that one also keeps the user's own messages and mentions
  // of others, and this test sorts them out once the page reads them.
  return m.message_type == "text" && m.sender_id != kUser &&
         m.content.find("@[[" + kUser + "]]") != std::string::npos;
}

// What an account holds, as input for snapshot(). The setters return the object, so one expression
// can build it. The defaults, generation 0 of account "A", match the account that edited() and
// deleted() name in their events.
struct Held {
  std::uint64_t generation = 0;
  std::string instance = "A";
  std::vector<std::pair<std::string, std::string>> asks;      // peer, request
  std::vector<std::pair<std::string, std::string>> questions; // peer (room "r"), question
  std::vector<std::pair<std::string, std::string>> mentions;  // chat, message
  std::uint32_t overflow = 0;
  Held& gen(std::uint64_t g, std::string of = "A") {
    generation = g;
    instance = std::move(of);
    return *this;
  }
  Held& ask(std::string peer, std::string id) {
    asks.emplace_back(std::move(peer), std::move(id));
    return *this;
  }
  Held& question(std::string peer, std::string id) {
    questions.emplace_back(std::move(peer), std::move(id));
    return *this;
  }
  Held& mention(std::string chat, std::string id) {
    mentions.emplace_back(std::move(chat), std::move(id));
    return *this;
  }
};
// Wraps the held items as the snapshot the profile's own account sends. The asks and questions
// name their peers themselves, so they may belong to other agents than the sender.
Event snapshot(const std::string& profile, const Held& held) {
  ev::InboxSnapshot s;
  s.profile = profile;
  s.snapshot.account_generation = held.generation;
  s.snapshot.account_instance = held.instance;
  for (const auto& [peer, id] : held.asks)
    s.snapshot.pending_permissions.push_back(domain::InboxPermission{peer, record(id, true)});
  // Questions of one peer share one key, so several of them land in one list.
  for (const auto& [peer, id] : held.questions)
    s.snapshot.open_questions_by_task[question_key(peer, "r")].push_back(
        domain::AgentQuestion{id, "p", {}, false});
  // Fills the direct mentions and leaves the snapshot's other list of mentions empty.
  for (const auto& [chat, id] : held.mentions)
    s.snapshot.direct_mentions.push_back(domain::DirectMentionAttention{message(chat, id), 1});
  s.snapshot.attention_overflow_count = held.overflow;
  return event("human/" + profile, s);
}

// A new version of a message, from account "A". A page holding a snapshot of account "B" passes it
// over.
Event edited(const std::string& profile, const std::string& chat, const std::string& id, std::uint64_t seq) {
  return event("human/" + profile,
               ev::RoomMessageMutation{"A", seq, domain::RoomMessageUpsert{message(chat, id)}});
}
Event deleted(const std::string& profile, const std::string& chat, const std::string& id, std::uint64_t seq) {
  return event("human/" + profile,
               ev::RoomMessageMutation{"A", seq, domain::RoomMessageDelete{domain::ChatId{chat}, id}});
}
// Sent by one profile's account, yet it ends the mentions in that room for all profiles.
Event left(const std::string& profile, const std::string& chat) {
  return event("human/" + profile, ev::ChatRemoved{domain::ChatId{chat}});
}
// A live message; unlike edited() and deleted() it carries neither an account nor a sequence
// number.
Event chatter(const std::string& profile, const std::string& chat, const std::string& id) {
  return event("human/" + profile, ev::RoomMessage{domain::ChatId{chat}, message(chat, id)});
}
// The event with its message's content replaced.
Event reworded(Event e, std::string content) {
  // An event holds one kind, so at most one of the two branches moves the content. A mutation
  // passed here has to be an upsert: std::get throws on a deletion.
  if (auto* r = std::get_if<ev::RoomMessage>(&e.kind)) r->message.content = std::move(content);
  if (auto* m = std::get_if<ev::RoomMessageMutation>(&e.kind))
    std::get<domain::RoomMessageUpsert>(m->mutation).message.content = std::move(content);
  return e;
}
Event peer_state(const std::string& peer) {
  return event(peer, ev::PeerState{domain::PeerState::Connected});
}

// A page's Inbox as far as what it shows goes, for one event at a time, by
// the page's rules (daemonCache.ts): the items of each profile and its counts.
// It knows the user: a page that starts places the live mentions it was
// handed once it does, as if it had known the user when they came.
class PageModel {
public:
  // The items one profile shows. Sets and maps make an item that arrives twice count once.
  struct Inbox {
    // Signed, so that -1 lies below the generation of any snapshot and the next one is taken
    // whatever its number.
    std::int64_t generation = -1; // -1: none yet, or a gap since
    std::string instance;
    std::set<std::pair<std::string, std::string>> mentions;   // chat, message
    // An ask is identified by peer and request together, so equal request ids of two agents stay
    // apart.
    std::map<std::pair<std::string, std::string>, bool> asks; // (peer, request) -> pending
    std::map<std::string, std::set<std::string>> questions;
    std::uint32_t overflow = 0, truncated = 0;
  };

  void apply(const Event& e) {
    const std::string profile = event_profile(e.peer.value);
    if (const auto* s = std::get_if<ev::InboxSnapshot>(&e.kind)) {
      // A snapshot is passed over when its generation is lower than the one held, or equal but of
      // another account, both accounts being known. Holding generation 2 of "A", the page ignores
      // 1 of "A" and 2 of "B", and takes 2 of "A" again or 3 of either.
      const auto held = inboxes_.find(s->profile);
      const auto gen = static_cast<std::int64_t>(s->snapshot.account_generation);
      if (held != inboxes_.end()) {
        if (gen < held->second.generation) return;
        if (gen == held->second.generation && !s->snapshot.account_instance.empty() &&
            !held->second.instance.empty() && s->snapshot.account_instance != held->second.instance)
          return;
      }
      // Replaces the whole Inbox, live items included. The values are given by position and have
      // to follow the order of the members.
      Inbox next{gen,
                 s->snapshot.account_instance,
                 {},
                 {},
                 {},
                 s->snapshot.attention_overflow_count,
                 s->snapshot.attention_truncated_count};
      for (const auto& d : s->snapshot.direct_mentions)
        next.mentions.emplace(d.message.chat_id.value, d.message.id);
      // The plain list of mentions counts just where the snapshot gives no direct ones.
      if (s->snapshot.direct_mentions.empty())
        for (const auto& m : s->snapshot.mentions)
          next.mentions.emplace(m.chat_id.value, m.id);
      for (const auto& p : s->snapshot.pending_permissions)
        next.asks[{p.peer_key, p.record.request.id}] =
            p.record.status == domain::RuntimePermissionStatus::Pending;
      for (const auto& [key, list] : s->snapshot.open_questions_by_task)
        for (const auto& q : list)
          next.questions[key].insert(q.id);
      inboxes_[s->profile] = std::move(next);
    } else if (const auto* r = std::get_if<ev::RuntimePermissionRequested>(&e.kind)) {
      // Creates the Inbox if the profile has none yet. Its generation is then -1, so the first
      // snapshot still replaces it, even one of generation 0.
      inboxes_[profile].asks[{e.peer.value, r->record.request.id}] =
          r->record.status == domain::RuntimePermissionStatus::Pending;
    } else if (const auto* r = std::get_if<ev::RuntimePermissionResolved>(&e.kind)) {
      // May create an empty Inbox for the profile, which shown() leaves out.
      inboxes_[profile].asks.erase({e.peer.value, r->record.request.id});
    } else if (const auto* a = std::get_if<ev::AgentQuestionsAsked>(&e.kind)) {
      if (a->questions.empty()) return;
      auto& open = inboxes_[profile].questions[e.peer.value + '\0' + a->room.value + ':' + a->task_id];
      for (const auto& q : a->questions)
        open.insert(q.id);
    } else if (const auto* q = std::get_if<ev::AgentQuestionsResolved>(&e.kind)) {
      // An answer creates nothing: without an Inbox, or without this task's questions in it, there
      // is nothing to take away.
      const auto held = inboxes_.find(profile);
      if (held == inboxes_.end()) return;
      const auto key = held->second.questions.find(e.peer.value + '\0' + q->room.value + ':' + q->task_id);
      if (key == held->second.questions.end()) return;
      // The set may end up empty; it then adds no item to what is shown.
      for (const auto& id : q->question_ids)
        key->second.erase(id);
    } else if (const auto* r = std::get_if<ev::RoomMessage>(&e.kind)) {
      if (mentions_user(r->message)) inboxes_[profile].mentions.emplace(r->chat_id.value, r->message.id);
    } else if (const auto* m = std::get_if<ev::RoomMessageMutation>(&e.kind)) {
      // A change from another account than the one held is passed over, unless one of the two
      // accounts is unknown.
      const auto held = inboxes_.find(profile);
      if (held != inboxes_.end() && !held->second.instance.empty() && !m->account_instance.empty() &&
          held->second.instance != m->account_instance)
        return;
      // An edit keeps a mention a mention, and puts in place one that mentions the user.
      if (const auto* upsert = std::get_if<domain::RoomMessageUpsert>(&m->mutation)) {
        if (mentions_user(upsert->message))
          inboxes_[profile].mentions.emplace(upsert->message.chat_id.value, upsert->message.id);
        return;
      }
      if (held == inboxes_.end()) return;
      const auto& gone = std::get<domain::RoomMessageDelete>(m->mutation);
      held->second.mentions.erase({gone.chat_id.value, gone.message_id});
    } else if (const auto* c = std::get_if<ev::ChatRemoved>(&e.kind)) {
      // Just the user's own account leaving a room counts, and then for the Inbox of every
      // profile, since a mention is matched by its room alone.
      if (!e.peer.value.starts_with("human/")) return;
      for (auto& [name, inbox] : inboxes_)
        std::erase_if(inbox.mentions, [&](const auto& m) { return m.first == c->chat_id.value; });
    }
  }
  // Lowers the generation and keeps the items: the page goes on showing what it had until the next
  // snapshot, which is then accepted even if its number is lower.
  void gap() {
    for (auto& [name, inbox] : inboxes_)
      inbox.generation = -1;
  }
  // A page that starts now, from what the core hands it.
  static PageModel started_from(const KeptInbox& kept) {
    // Replays the kept events in their order through the same rules as live ones, with a resync
    // marker taken as a gap. The order matters: a room left before the snapshot that mentions it
    // would remove nothing.
    PageModel page;
    for (const auto& e : kept.kept()) {
      if (std::holds_alternative<ev::StreamResync>(e.kind))
        page.gap();
      else
        page.apply(e);
    }
    return page;
  }

  // What the badge, the list and Home derive from: each profile's items and counts.
  std::map<std::string, std::set<std::string>> shown() const {
    // Leaves out settled asks and profiles with nothing to show, so an Inbox that was created and
    // emptied equals one that never existed. The generation is not part of the result; a
    // difference there shows once a later snapshot is taken by one page and refused by the other.
    std::map<std::string, std::set<std::string>> out;
    for (const auto& [name, inbox] : inboxes_) {
      std::set<std::string> items;
      for (const auto& [chat, id] : inbox.mentions)
        items.insert("mention " + chat + "/" + id);
      for (const auto& [ask, pending] : inbox.asks)
        if (pending) items.insert("ask " + ask.first + "/" + ask.second);
      for (const auto& [key, ids] : inbox.questions)
        for (const auto& id : ids)
          items.insert("question " + key + "/" + id);
      if (inbox.overflow) items.insert("overflow " + std::to_string(inbox.overflow));
      if (inbox.truncated) items.insert("truncated " + std::to_string(inbox.truncated));
      if (!items.empty()) out[name] = std::move(items);
    }
    return out;
  }

private:
  std::map<std::string, Inbox> inboxes_;
};

// For failure messages. The text of a kind begins with {"kind":", which is 9 characters, so the
// cut starts at the kind's name. 24 characters follow: a peer state gives
// peer_state","state":"con.
std::string kinds(const std::vector<Event>& events) {
  std::string out;
  for (const auto& e : events)
    out += std::string(out.empty() ? "" : " ") + json::to_compact_text(e.kind).substr(9, 24);
  return out;
}

// Seven events go in and four come out: the snapshot drops the ask before it, and the plain
// message p9 and the peer state are not kept.
TEST(KeptInbox, AStartingPageIsHandedTheSnapshotAndWhatCameLiveSinceInOrder) {
  KeptInbox kept;
  kept.take(requested("work/zeld", "perm-gone")); // the snapshot after it replaces the Inbox
  const Event held = snapshot("work", Held().ask("work/zeld", "perm-a").mention("c1", "m1"));
  kept.take(held);
  kept.take(requested("work/zeld", "perm-b"));
  kept.take(asked("work/zeld", "r", {"q1"}));
  kept.take(chatter("work", "c1", "m9"));
  kept.take(chatter("work", "c1", "p9"));
  kept.take(peer_state("work/zeld"));
  const auto handed = kept.for_new_page();
  // Has to stop the test on failure, because the lines below index the list.
  ASSERT_EQ(handed.size(), 4u);
  for (const auto& e : handed)
    EXPECT_EQ(e.name, "daemon-event");
  // The page has to receive the very text it would have received live, so that it needs no second
  // way to read these events.
  EXPECT_EQ(handed[0].payload_json, json::to_compact_text(DaemonEvent{held}));
  EXPECT_EQ(handed[1].payload_json, json::to_compact_text(DaemonEvent{requested("work/zeld", "perm-b")}));
  EXPECT_EQ(handed[2].payload_json, json::to_compact_text(DaemonEvent{asked("work/zeld", "r", {"q1"})}));
  EXPECT_EQ(handed[3].payload_json, json::to_compact_text(DaemonEvent{chatter("work", "c1", "m9")}));
  EXPECT_TRUE(kept.check()) << kept.check().error();
}

// What stays of a history, as a page is handed it.
struct KeptCase {
  // Names the rule in a failure message.
  const char* name;
  std::vector<Event> history; // a stream_resync marker stands for a gap
  // Compared whole, so an event too many, one missing and a wrong order all fail.
  std::vector<Event> handed;
};

TEST(KeptInbox, KeepsWhatThePageNeedsAndNoMore) {
  // Despite its name this snapshot is of generation 0, the default, which makes it older than
  // `newer`. It lists the ask `a`, the question `q1` and the mention `m1` in room `c1`.
  const Held two = Held().ask("work/zeld", "a").question("work/zeld", "q1").mention("c1", "m1");
  // Generation 2, holding the question `q2` and nothing else, so taking it ends everything `two`
  // listed.
  const Held newer = Held().gen(2).question("work/zeld", "q2");
  // Stands for a gap on both sides: in a history it becomes a call of gap(), and in an expected
  // list it is the marker handed to the page.
  const Event resync = domain::stream_resync_event();
  // Each case plays its history into an empty KeptInbox. For the newer snapshot: `two` and the
  // live ask `x` go, as does the edit of `m1`. The live ask of q2 and q3 is cut down to q2, which
  // the new snapshot still lists, and stays in front of it, because the time of asking is in that
  // event. For the gap: with a snapshot of `home` still kept, the marker stays between it and the
  // next one; with nothing kept before it, the marker goes.
  const std::vector<KeptCase> cases = {
      {"an ask asked and settled live leaves nothing",
       {snapshot("work", Held()), requested("work/zeld", "x"), resolved("work/zeld", "x")},
       {snapshot("work", Held())}},
      {"an ask asked twice is kept once, as last asked",
       {requested("work/zeld", "x"), asked("work/zeld", "r", {"q"}), requested("work/zeld", "x")},
       {asked("work/zeld", "r", {"q"}), requested("work/zeld", "x")}},
      {"the settling of an ask the snapshot lists is kept, alone",
       {snapshot("work", two), requested("work/zeld", "a"), resolved("work/zeld", "a")},
       {snapshot("work", two), resolved("work/zeld", "a")}},
      {"an agent's asks stay with the agent's own profile",
       {snapshot("work", two), resolved("home/zeld", "a")},
       {snapshot("work", two)}},
      {"a question answered keeps the others of its ask",
       {asked("work/zeld", "r", {"q1", "q2"}), answered("work/zeld", "r", {"q1"})},
       {asked("work/zeld", "r", {"q2"})}},
      {"an answer to a question the snapshot lists is kept, only for it",
       {snapshot("work", two), answered("work/zeld", "r", {"q1", "q9"})},
       {snapshot("work", two), answered("work/zeld", "r", {"q1"})}},
      {"a question asked again after its answer is asked, once",
       {snapshot("work", two), answered("work/zeld", "r", {"q1"}), asked("work/zeld", "r", {"q1"}),
        answered("work/zeld", "r", {"q1"})},
       {snapshot("work", two), answered("work/zeld", "r", {"q1"})}},
      {"a newer snapshot ends what came before, but when its open questions were asked",
       {snapshot("work", two), requested("work/zeld", "x"), asked("work/zeld", "r", {"q2", "q3"}),
        edited("work", "c1", "m1", 4), snapshot("work", newer)},
       {asked("work/zeld", "r", {"q2"}), snapshot("work", newer)}},
      {"an older generation is not taken, nor the same one of another account",
       {snapshot("work", newer), snapshot("work", two), snapshot("work", Held().gen(2, "B"))},
       {snapshot("work", newer)}},
      {"after a gap the next snapshot counts whatever its generation",
       {snapshot("work", newer), resync, snapshot("work", two)},
       {snapshot("work", two)}},
      {"a gap after a snapshot kept is handed on where it came",
       {snapshot("work", newer), snapshot("home", two), resync, snapshot("work", two)},
       {snapshot("home", two), resync, snapshot("work", two)}},
      {"a mention's last change is kept; a change of a message that mentions nobody is not",
       {snapshot("work", two), edited("work", "c1", "m1", 1), edited("work", "c1", "p7", 2),
        deleted("work", "c1", "m1", 3)},
       {snapshot("work", two), deleted("work", "c1", "m1", 3)}},
      {"a room left is kept while a snapshot from before lists a mention in it, for every profile",
       {snapshot("home", two), left("work", "c1"), left("work", "c2"), left("work", "c1")},
       {snapshot("home", two), left("work", "c1")}},
      {"a room left goes once the snapshot that mentioned it is replaced",
       {snapshot("home", two), left("work", "c1"), snapshot("home", newer)},
       {snapshot("home", newer)}},
      {"peer states, rooms left with no mention and other kinds are never kept",
       {peer_state("work/zeld"), left("work", "c1")},
       {}},
      {"a live message that may mention someone is kept; plain text and thoughts are not",
       {snapshot("work", two), chatter("work", "c2", "m5"), chatter("work", "c2", "p5"),
        chatter("work", "c2", "t5")},
       {snapshot("work", two), chatter("work", "c2", "m5")}},
      {"the user's own messages and those mentioning others are kept all the same: the page tells them apart",
       {chatter("work", "c2", "s5"), chatter("work", "c2", "b5")},
       {chatter("work", "c2", "s5"), chatter("work", "c2", "b5")}},
      {"a live mention is kept in its latest version",
       {chatter("work", "c2", "m5"), edited("work", "c2", "m5", 1), edited("work", "c2", "m5", 2)},
       {edited("work", "c2", "m5", 2)}},
      {"an edit that may mention someone is kept as a live mention",
       {snapshot("work", two), edited("work", "c2", "m6", 1)},
       {snapshot("work", two), edited("work", "c2", "m6", 1)}},
      {"a live mention ends with its removal, with a version that mentions nobody, and with its room left",
       {chatter("work", "c2", "m5"), deleted("work", "c2", "m5", 1), chatter("work", "c2", "m6"),
        reworded(edited("work", "c2", "m6", 2), "plain now"), chatter("home", "c3", "m7"), left("work", "c3"),
        chatter("home", "c3", "m8")},
       {chatter("home", "c3", "m8")}},
      {"a mention the snapshot lists arriving again is not kept; removed, a live version follows the removal",
       {snapshot("work", two), chatter("work", "c1", "m1"), deleted("work", "c1", "m1", 1),
        chatter("work", "c1", "m1"), edited("work", "c1", "m1", 2), deleted("work", "c1", "m1", 3)},
       {snapshot("work", two), deleted("work", "c1", "m1", 1)}},
      {"a removed mention of the snapshot comes back with its next version",
       {snapshot("work", two), deleted("work", "c1", "m1", 1), edited("work", "c1", "m1", 2)},
       {snapshot("work", two), deleted("work", "c1", "m1", 1), edited("work", "c1", "m1", 2)}},
      {"a newer snapshot ends the live mentions before it, of its profile only",
       {chatter("work", "c2", "m5"), chatter("home", "c2", "m6"), snapshot("work", two)},
       {chatter("home", "c2", "m6"), snapshot("work", two)}},
      {"a snapshot not taken leaves them",
       {snapshot("work", newer), chatter("work", "c2", "m5"), snapshot("work", two)},
       {snapshot("work", newer), chatter("work", "c2", "m5")}},
  };
  for (const auto& c : cases) {
    KeptInbox kept;
    for (const auto& e : c.history) {
      if (std::holds_alternative<ev::StreamResync>(e.kind))
        kept.gap();
      else
        kept.take(e);
      // Checked after each event, so that a broken internal state is reported at the step that
      // caused it and not just at the end.
      ASSERT_TRUE(kept.check()) << c.name << ": " << kept.check().error();
    }
    EXPECT_EQ(kept.kept(), c.handed) << c.name << "\n  kept:   " << kinds(kept.kept())
                                     << "\n  wanted: " << kinds(c.handed);
  }
}

// A page's live mentions are bounded: past the bound the oldest goes, and the
// daemon's next snapshot, which folds them in, brings back any let go.
TEST(KeptInbox, KeepsAtMostTheBoundOfLiveMentionsTheOldestGoingFirst) {
  KeptInbox kept;
  // An ask, to show that the bound on live mentions neither counts nor removes it.
  kept.take(requested("work/zeld", "perm-a"));
  // Runs one past the bound: the last message pushes out m0, the first. The rooms rotate through
  // c0, c1 and c2, so the oldest is chosen across rooms.
  for (std::size_t i = 0; i <= KeptInbox::kLiveMentionsKept; ++i)
    kept.take(chatter("work", "c" + std::to_string(i % 3), "m" + std::to_string(i)));
  // Another profile's message, although work is at its bound: it is kept and pushes nothing out,
  // so the bound holds for each profile by itself.
  kept.take(chatter("home", "c1", "m0"));
  ASSERT_TRUE(kept.check()) << kept.check().error();
  const auto handed = kept.kept();
  // The ask, the full bound of work's mentions and the one of home.
  ASSERT_EQ(handed.size(), KeptInbox::kLiveMentionsKept + 2);
  EXPECT_EQ(handed[0], requested("work/zeld", "perm-a"));
  // With m0 gone, the oldest left is the message of i = 1, in room 1 % 3.
  EXPECT_EQ(handed[1], chatter("work", "c1", "m1"));
  EXPECT_EQ(handed.back(), chatter("home", "c1", "m0"));
}

// Random histories of two accounts against a page that heard all of it: a
// page that starts at any step, handed what was kept, shows the same Inbox
// at once and after every later step, gaps included.
TEST(KeptInbox, APageStartingAtAnyStepShowsWhatAPageThereAllAlongShows) {
  // Two agents of one profile and one of the other, so that items meet within a profile and stay
  // apart between profiles.
  const std::vector<std::string> peers = {"work/zeld", "work/claude", "home/zeld"};
  const std::vector<std::string> chats = {"c1", "c2"};
  for (unsigned seed = 1; seed <= 400; ++seed) {
    // Seeded with the loop's number, which the failure messages print, so a failing history can be
    // run again.
    std::mt19937 random(seed);
    auto pick = [&](const auto& from) { return from[random() % from.size()]; };
    // Just four ids for each prefix, so that repeats, answers to open questions and removals of
    // listed mentions come up often.
    auto id = [&](const char* prefix) { return prefix + std::to_string(random() % 4); };
    // Mostly messages that mention the user (the snapshots list those), else the others.
    const std::vector<const char*> message_kinds = {"m", "m", "m", "b", "s", "t", "p"};
    auto message_id = [&] { return id(pick(message_kinds)); };
    // One or two ids, which may be the same one twice.
    auto ids = [&](const char* prefix) {
      std::vector<std::string> out(1 + random() % 2);
      for (auto& i : out)
        i = id(prefix);
      return out;
    };
    std::uint64_t sequence = 0;
    KeptInbox kept;
    PageModel always;
    // Empty until the step `start`; from then on a page that started there and hears the rest
    // live.
    std::optional<PageModel> late;
    const unsigned steps = 40, start = random() % steps;
    std::string history;
    for (unsigned step = 0; step < steps; ++step) {
      // About two steps in three concern `work`, which leaves `home` enough to show leaks between
      // profiles.
      const std::string profile = random() % 3 ? "work" : "home";
      const std::string peer = pick(peers);
      std::optional<Event> e;
      switch (random() % 12) {
      case 0:
      case 1: {
        Held held;
        // Generations 0 to 2 and sometimes account "B", so that snapshots are often refused for
        // being older or of another account.
        held.gen(random() % 3, random() % 4 ? "A" : "B");
        // The number of items is drawn once, as the loop begins. The peers are drawn from both
        // profiles, so a snapshot may list another profile's asks.
        for (unsigned i = random() % 3; i > 0; --i)
          held.asks.emplace_back(pick(peers), id("p"));
        for (unsigned i = random() % 3; i > 0; --i)
          held.questions.emplace_back(pick(peers), id("q"));
        // The snapshot lists messages that mention the user and no other kind.
        for (unsigned i = random() % 3; i > 0; --i)
          held.mentions.emplace_back(pick(chats), id("m"));
        held.overflow = random() % 4 == 0 ? 2 : 0;
        e = snapshot(profile, held);
        break;
      }
      case 2:
        e = requested(peer, id("p"));
        break;
      case 3:
        e = resolved(peer, id("p"));
        break;
      case 4:
        e = asked(peer, "r", ids("q"));
        break;
      case 5:
        e = answered(peer, "r", ids("q"));
        break;
      case 6:
        // The sequence grows by one per change, over both profiles, so no two changes share a
        // number.
        e = deleted(profile, pick(chats), message_id(), ++sequence);
        break;
      case 7:
        e = edited(profile, pick(chats), message_id(), ++sequence);
        break;
      case 8:
        e = left(profile, pick(chats));
        break;
      case 9:
        e = chatter(profile, pick(chats), message_id());
        break;
      case 10:
        e = peer_state(peer);
        break;
      default:
        // Leaves the event empty, which the code below takes as a gap.
        break; // a gap
      }
      // Kept for the failure message: one line per step, enough to replay the history by hand.
      history += e ? json::to_compact_text(*e) + "\n" : "gap\n";
      if (e) {
        kept.take(*e);
        always.apply(*e);
        if (late) late->apply(*e);
      } else {
        kept.gap();
        always.gap();
        if (late) late->gap();
      }
      ASSERT_TRUE(kept.check()) << "seed " << seed << ": " << kept.check().error() << "\n" << history;
      // A page started at this very step has to show the same at once. This runs after every step,
      // so each prefix of the history is tried as a starting point.
      ASSERT_EQ(PageModel::started_from(kept).shown(), always.shown())
          << "seed " << seed << ", a page starting after step " << step << "\n"
          << history;
      // Comes after the step has been played: the kept events already include it, and `late` was
      // still empty when the others applied it, so the page does not get it twice.
      if (step == start) late = PageModel::started_from(kept);
      if (late) {
        // Catches what the check at the start cannot see, such as a wrong generation, which would
        // make the late page take or refuse a later snapshot that the other does not.
        ASSERT_EQ(late->shown(), always.shown())
            << "seed " << seed << ", a page started after step " << start << ", at step " << step << "\n"
            << history;
      }
    }
  }
}

// The core's seam: what a page that becomes ready is handed, against what
// every page is sent. An event sent before the page became ready is in what
// it is handed; one after is sent to it only.
class KeptInboxCore : public CoreTest {};

// Each forwarded event goes two ways: out to the pages at once and into what is kept. The moment
// of page_ready() divides them for the new page, which must neither miss an event nor get one
// twice.
TEST_F(KeptInboxCore, ThePageIsHandedWhatWasSentBeforeItBecameReadyAndNothingAfter) {
  core.forward_daemon_event(snapshot("work", Held().ask("work/zeld", "perm-a")));
  core.forward_daemon_event(requested("work/zeld", "perm-b"));
  std::vector<EmittedEvent> handed;
  // The callback has run by the time the call returns: the test reads `handed` without waiting.
  core.page_ready("main", [&](std::vector<EmittedEvent> events) { handed = std::move(events); });
  core.forward_daemon_event(requested("work/zeld", "perm-c"));
  core.forward_resync();
  // Still two: the ask and the gap that came afterwards did not call the callback again.
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_NE(handed[0].payload_json.find("perm-a"), std::string::npos);
  EXPECT_NE(handed[1].payload_json.find("perm-b"), std::string::npos);
  // All three went out to the pages, whatever had become ready by then.
  EXPECT_EQ(events.payloads("daemon-event").size(), 3u);
  EXPECT_EQ(events.payloads("resync-event"), std::vector<std::string>{"null"});
  // A page after them is handed all three, and the gap after the snapshot it holds.
  core.page_ready("room-c1", [&](std::vector<EmittedEvent> events) { handed = std::move(events); });
  // The snapshot, perm-b, perm-c and the marker, in the order they were sent.
  ASSERT_EQ(handed.size(), 4u);
  EXPECT_NE(handed[2].payload_json.find("perm-c"), std::string::npos);
  EXPECT_EQ(handed[3].name, "resync-event");
}

// The daemon greets the link's stream with each account's inbox before any
// page listens: a page that becomes ready later is handed it, the asks, the
// question and the mention it holds.
TEST_F(KeptInboxCore, APageReadyAfterTheStreamOpenedIsHandedTheInboxTheDaemonGreetedItWith) {
  // Precedes the link, which works on a core with its state registered.
  manage_state();
  stub::ZeldStub daemon(socket);
  auto world =
      stub::World::load(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
  ASSERT_TRUE(world.has_value()) << world.error();
  (*world)->serve(daemon);
  // Pushed before the link opens its stream, so the stub adds them to the inbox it greets with.
  // That is why one event later holds all four.
  for (const auto& e :
       {snapshot("work", Held().gen(1).mention("c-launch", "m-held")), requested("work/zeld", "perm-a"),
        requested("work/zeld", "perm-b"), asked("work/zeld", "c-daemon", {"q-open"})})
    ASSERT_EQ((*world)->push(json::to_compact_text(e), daemon).status, 200);
  client::CancelSignal link;
  runtime.spawn_serial(start_daemon_link(core, socket, link, {}, {}));
  // The greeting has to be out before the page becomes ready; otherwise there might be nothing to
  // hand over yet.
  ASSERT_TRUE(events.wait_for("daemon-event", 1));
  std::vector<EmittedEvent> handed;
  core.page_ready("main", [&](std::vector<EmittedEvent> events) { handed = std::move(events); });
  // Stops the link before the checks, so that a failing one does not leave the test with the link
  // still running.
  link.trigger();
  // One event, the snapshot: the ids looked for below are inside it and not in events of their
  // own.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].payload_json, events.payloads("daemon-event")[0]);
  for (const char* held : {"perm-a", "perm-b", "q-open", "m-held"})
    EXPECT_NE(handed[0].payload_json.find(held), std::string::npos) << held;
}

// A launch after a mention came live: the stream opened, the daemon greeted
// it with the inbox, a message mentioning the user came, and only then the
// page listens. It is handed the message after the inbox.
TEST_F(KeptInboxCore, APageReadyAfterAMentionCameLiveIsHandedItAfterTheInbox) {
  manage_state();
  stub::ZeldStub daemon(socket);
  auto world =
      stub::World::load(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
  ASSERT_TRUE(world.has_value()) << world.error();
  (*world)->serve(daemon);
  client::CancelSignal link;
  runtime.spawn_serial(start_daemon_link(core, socket, link, {}, {}));
  // Waits for the greeting before the message is pushed. Pushed earlier, the message could already
  // be part of the inbox and would not come live.
  ASSERT_TRUE(events.wait_for("daemon-event", 1));
  const Event mention = chatter("work", "c-launch", "m-live");
  ASSERT_EQ((*world)->push(json::to_compact_text(mention), daemon).status, 200);
  // The second event is the message itself; once it is out it is also kept, and the page may
  // become ready.
  ASSERT_TRUE(events.wait_for("daemon-event", 2));
  std::vector<EmittedEvent> handed;
  core.page_ready("main", [&](std::vector<EmittedEvent> events) { handed = std::move(events); });
  link.trigger();
  ASSERT_EQ(handed.size(), 2u);
  // The inbox comes first because a page that reads a snapshot replaces its whole Inbox: in the
  // other order the live mention would be lost.
  EXPECT_EQ(handed[0].payload_json, events.payloads("daemon-event")[0]);
  EXPECT_EQ(handed[1].payload_json, json::to_compact_text(DaemonEvent{mention}));
}

} // namespace
} // namespace zel::desktop::testing::kept_inbox
