#pragma once
// A window's page and the core's hand-over of what it kept for it (see
// CommandSink::page_ready). From when the page first listens to the daemon's
// events until the hand-over it asked for arrives, the daemon's events are
// in that hand-over and none is queued for the page beside it: it gets them
// once, in order. A hand-over asked for a page since gone, or before the
// page asked again, is not the one awaited and is dropped.

#include <cstdint>

namespace zel::desktop::shell {

class HandOverWait {
public:
  // The page asks: the ticket its hand-over is to carry.
  std::uint64_t ask() { return awaited_ = ++asked_; }
  // Whether the daemon's events go to the page as they come.
  bool takes_live() const { return awaited_ == 0; }
  // A hand-over arrived; true when it is the one the page awaits, which then
  // takes the daemon's events as they come.
  bool arrived(std::uint64_t ticket) {
    if (ticket == 0 || ticket != awaited_) return false;
    awaited_ = 0;
    return true;
  }
  // A new page: it asks for its own.
  void forget() { awaited_ = 0; }

private:
  std::uint64_t awaited_ = 0;
  std::uint64_t asked_ = 0;
};

} // namespace zel::desktop::shell
