#pragma once
// Whether a panel draws the tray icon now, from what the session bus tells:
// the one question that closing the main window and the icon's going both
// ask. A panel draws it while the watcher lists it with a host registered, or
// while a connection behaves as a host that draws it: a host reads the icon
// again each time the icon asks (it asks a watcher to list it, it tells a
// changed face or tooltip), at once. Hosts go by any bus name, and one that
// registered with a watcher that since restarted may never register with the
// new one, yet reads the icon again once the new one lists it. A connection
// that read the icon once (an inspector, an item lister) counts for nothing,
// however long it stays on the bus; one that stops answering the icon's asks
// stops counting. Plain data on the GTK loop; the bus calls are the tray's.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "watcher_view.hpp"

namespace zel::desktop::shell {

class HostSight {
public:
  using Clock = std::chrono::steady_clock;
  // How soon a host reads the icon again once asked; hosts answer at once.
  static constexpr std::chrono::seconds kPace{5};

  // A watcher took the name: a host shows itself anew by reading the icon once the watcher lists it.
  void watcher_appeared(std::string_view owner);
  // Whether a watcher was there to take the hosts' icons with it (none at
  // start-up is no news). What hosts read of the old one proves nothing now.
  bool watcher_vanished();
  // The icon asked its hosts to read it again: it asked a watcher to list it, or told a change.
  void asked(Clock::time_point now);
  // A property of the icon read by `sender`; the watcher's own reads are not a host's.
  void read_by(std::string_view sender, Clock::time_point now);
  // `name` left the bus: whether that may have taken a host with it (one that
  // read the icon, or one that owned a host's well-known name), a cue to ask the watcher.
  bool left(std::string_view name);

  // A connection still on the bus read the icon again within kPace of an ask
  // since the present watcher came, and has answered every ask since (or may still).
  bool drawn(Clock::time_point now) const;
  // The question, with what the watcher answered: whether a panel draws the icon now.
  bool shown(const WatcherView& view, Clock::time_point now) const {
    return drawn(now) || (view.lists_item && view.host_registered);
  }
  const std::string& watcher() const { return watcher_; }

private:
  void forget_hosts();

  struct Reader {
    std::uint64_t answered = 0; // the ask its last read came after
    bool host = false;          // its last new answer came within kPace, since the present watcher came
  };
  std::string watcher_; // its unique name while there
  std::uint64_t asks_ = 0;
  Clock::time_point asked_at_{};
  std::map<std::string, Reader, std::less<>> readers_;
};

} // namespace zel::desktop::shell
