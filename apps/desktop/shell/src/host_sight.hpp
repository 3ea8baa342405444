#pragma once
// Whether a panel may still draw the tray icon, from what the session bus
// tells. A host draws the icon from what it reads of it, so the connections
// that read it since the present watcher came are hosts drawing it, whatever
// their bus names: a host may register under its unique name or any other,
// and one that registered with a watcher that since restarted may never
// register with the new one, yet read the icon again once it is listed.
// Plain data on the GTK loop; the bus calls are the tray's.

#include <set>
#include <string>
#include <string_view>

#include "watcher_view.hpp"

namespace zel::desktop::shell {

class HostSight {
public:
  void watcher_appeared(std::string_view owner);
  // Whether a watcher was there to take the hosts' icons with it (none at
  // start-up is no news). What hosts read of the old one proves nothing now.
  bool watcher_vanished();
  // A property of the icon read by `sender`; the watcher's own reads are not a host's.
  void read_by(std::string_view sender);
  // `name` left the bus: whether that may have taken a host with it (one that
  // read the icon, or one that owned a host's well-known name), a cue to ask the watcher.
  bool left(std::string_view name);

  // A connection that read the icon since the watcher came is still there.
  bool drawn() const { return !readers_.empty(); }
  // What the watcher answered, with what the readers show: a panel may show the icon.
  bool shown(const WatcherView& view) const { return drawn() || (view.answered && view.host_registered); }
  const std::string& watcher() const { return watcher_; }

private:
  std::string watcher_; // its unique name while there
  std::set<std::string, std::less<>> readers_;
};

} // namespace zel::desktop::shell
