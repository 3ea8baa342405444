#pragma once
// What a cut of a page's outbox (see event_outbox.hpp) may do with one event.
// The page reads the daemon's state again after a resync: peers, rooms, the
// open rooms' heads and participants, each agent's chats and permissions. What
// only an event brings it stays through a cut (the kinds are listed, with why,
// in cut_class.cpp): an agent's questions and permission asks and their ends,
// the inbox, the markers that have a screen read again, work lanes, boards,
// plans and files, activity and gauges, rooms joined or left, peers gone, a
// room message or edit that may mention the signed-in user, and a delete.
//
// A mention is what the page counts as one: a text message whose content holds
// "@[[" + user id + "]]". The shell knows no user ids (they are per profile,
// read by the page, and change with the account), so it keeps every text
// message whose content holds "@[[" at all: never fewer than the page would
// count, and the outbox bounds what it keeps.

#include <cstdint>
#include <string_view>

namespace zel::desktop::shell {

enum class CutClass : std::uint8_t {
  shell_own,  // the shell's own (log lines, status): they give way oldest first
  read_again, // the daemon's, made good by the reads after a resync: a gap stands for them
  only_live,  // the daemon's, that no read brings back: kept
};

// `name_json` is the event's name as a JSON string, `payload_json` its payload
// as the page will read it. A daemon event that does not read as one (the page
// would ignore it too) is `read_again`.
CutClass cut_class(std::string_view name_json, std::string_view payload_json);

} // namespace zel::desktop::shell
