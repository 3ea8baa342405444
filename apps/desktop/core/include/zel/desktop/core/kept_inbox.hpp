// What the core keeps of the daemon's events for a page that starts after
// they went by (the window's first page, a page loaded again after its
// process died, or after the window's error page). Nothing the page reads
// brings an account's Inbox back: the daemon sends it as an `inbox_snapshot`
// when the event stream opens and after some changes, and the asks and
// questions between two snapshots come as events alone. So the core keeps,
// per profile, the latest snapshot the page would take and the events since
// that change what its Inbox shows, and hands them to each page that starts,
// ahead of everything sent after (Core::page_ready).
//
// What holds, for each profile (check() verifies it):
//  - `snapshot` is the last `inbox_snapshot` of the profile that a page
//    holding the one before would take: not of a lower account generation,
//    nor of the same generation and another account instance when both name
//    one; after a gap in the stream (gap()) the next one whatever its
//    generation. Without one the page's Inbox starts empty and takes the live
//    changes below all the same.
//  - `since` holds events forwarded after `snapshot`, handed over with the
//    snapshots in the order forwarded (a part of the stream as it went),
//    each of a kind that changes the page's Inbox, and no more than it needs:
//    a page that applies `snapshot` then `since` shows the same Inbox (items
//    and counts) as one that applied `snapshot` then every event after it.
//      * an ask (peer, request id): its last event only; a resolution only of
//        an ask the snapshot lists;
//      * a question (task, question id): named by one event at most, an ask
//        of its task holding the questions still open, or a resolution of
//        those the snapshot lists; an ask with no question is not kept;
//      * a mention the snapshot lists (room and message): its last edit, or
//        its removal; a room left (`chat_removed` of the account), once, while
//        a snapshot of any profile taken before it lists a mention in it (the
//        page drops the room's mentions from every profile's Inbox);
//      * a message the page holds no mention of (the snapshot does not list
//        it, or it was removed or its room left since) that may mention the
//        user: a text message holding a mention token ("@[[" id "]]"), live or
//        put in place by an edit, its latest version only, until a removal, a
//        version that mentions nobody or its room left. The core does not know
//        the user: the page places it once it does (the user's own messages
//        and those mentioning others stay out then). A message's content is
//        not edited once delivered, so its latest version decides. At most
//        kLiveMentionsKept a profile, the oldest going first: the daemon
//        folds its user's mentions into the next snapshot, which brings back
//        any let go;
//      * no change of a message from another account instance than the
//        snapshot's (both named): the page takes none;
//      * after a newer snapshot, only the asks of questions it lists still
//        open stay, with only those questions: the page keeps when each was
//        asked, which no snapshot says.
//  - A page handed what is kept, then every later event, holds the Inbox a
//    page that heard them all holds, the generation rule included: when a
//    snapshot kept is older than the last gap the page is told of the gap
//    where it came (`resync-event`), so that it takes the next snapshot of
//    that profile whatever its generation, as the core does.
// What it keeps is bounded by what the daemon holds open (asks, questions),
// what the snapshots list and kLiveMentionsKept, whatever the length of the
// stream.
//
// What a page shows at start follows (frontend src/app/shell/pageStart.test.ts
// checks it against a model of the daemon, after every step of a history):
//  - from its first batch of events, before any answer to its reads, the
//    asks, questions and mentions the daemon held when it sent the last event
//    the core forwarded; none it dropped, none twice; the badge counts them
//    and Home's lines count its asks and questions;
//  - then every later event, a gap where it came; each agent's asks read at
//    start are taken against the events, as after a gap: an ask shown is one
//    the daemon held as of the events in or as the read found it;
//  - once every event is in and every read answered, exactly what the daemon
//    holds.
// A mention that came live after the last snapshot is the one exception to
// the first batch: it shows from when the page has read who the user is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zel/desktop/core/seam.hpp"
#include "zel/domain/event.hpp"

namespace zel::desktop {

class KeptInbox {
public:
  // The live messages that may mention the user kept for a profile.
  static constexpr std::size_t kLiveMentionsKept = 256;

  // One daemon event on its way to the pages.
  void take(const domain::Event& event);
  // A gap in the stream: the daemon may have started its accounts over.
  void gap();

  // What a page that starts now is handed, in the order forwarded: each
  // profile's snapshot and the events since, as `daemon-event`s, and where
  // the last gap came, `resync-event`, when a snapshot kept is older.
  std::vector<EmittedEvent> for_new_page() const;
  // The same as records, the gap as the stream's resync marker.
  std::vector<domain::Event> kept() const;
  // Whether a page is to be told of the last gap.
  bool owes_resync() const;

  // The rules above, as they hold now; the failure names the first broken.
  std::expected<void, std::string> check() const;

private:
  struct Kept {
    std::uint64_t order = 0; // when it was taken
    domain::Event event;
  };
  struct Profile {
    std::optional<Kept> snapshot;
    std::vector<Kept> since;
    const domain::InboxSnapshot* held() const;
  };
  // Whether a snapshot taken before `order` lists a mention in the room.
  bool mentions_before(const std::string& room, std::uint64_t order) const;
  // A message of `profile` put in place (live or edited) or taken away.
  void take_message(Profile& profile, Kept kept);
  // Where in `since` the message versions are that the page places as
  // mentions once it knows the user: those of no mention it holds then (the
  // snapshot does not list it, or it was removed, or its room left, since).
  std::vector<std::size_t> live_mentions(const Profile& profile) const;
  // Whether the page holds no copy of the snapshot's mention `key` by `order`.
  bool dropped_before(const Profile& profile, const std::pair<std::string, std::string>& key,
                      std::uint64_t order) const;
  // Whether the room was left after the profile's snapshot and before `order`.
  bool left_after_snapshot(const Profile& profile, const std::string& room, std::uint64_t order) const;

  std::map<std::string, Profile> profiles_;
  // Rooms the account left: the page drops their mentions from every
  // profile's Inbox, so these stand apart from the profiles.
  std::vector<Kept> rooms_left_;
  std::uint64_t taken_ = 0;
  std::uint64_t last_gap_ = 0; // when the last gap came (0: none yet)
};

// The profile an event of an agent or of the account belongs to: the part of
// the peer key before "/", or what follows "human/".
std::string event_profile(const std::string& peer);

} // namespace zel::desktop
