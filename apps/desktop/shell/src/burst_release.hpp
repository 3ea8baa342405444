#pragma once
// When what a burst of events left freed goes back to the system. The C
// library keeps what the core's threads and the window loop freed of a burst
// (each event read, forwarded, batched, held and handed over) in its arenas,
// returned only when asked; asking walks them all, so it is done once a burst
// of kBurstBytes or more has ended: the outboxes empty and no batch handed
// over for a whole check period. An outbox that is empty for a moment in the
// middle of a flood is no end: a release there would leave the rest of the
// flood's garbage held. Main thread only.

#include <cstddef>
#include <cstdint>

namespace zel::desktop::shell {

class BurstRelease {
public:
  static constexpr std::size_t kBurstBytes = 32 * 1024 * 1024;

  // A batch of `bytes` went to a page.
  void handed(std::size_t bytes) {
    bytes_ += bytes;
    ++batches_;
  }
  // A page's outbox is empty: true when a check is to be scheduled a period
  // from now (one is not already waiting, and enough went since the last release).
  bool arm() {
    if (bytes_ < kBurstBytes || armed_) return false;
    armed_ = true;
    mark_ = batches_;
    return true;
  }
  enum class Check { Release, Again };
  // A period since arming (or since the last Again) has passed: Release when
  // the burst has ended, else Again, to be asked once more a period later.
  Check check(bool outboxes_empty) {
    if (!outboxes_empty || batches_ != mark_) {
      mark_ = batches_;
      return Check::Again;
    }
    armed_ = false;
    bytes_ = 0;
    return Check::Release;
  }
  // Bytes handed over since the last release.
  std::size_t pending() const { return bytes_; }

private:
  std::size_t bytes_ = 0;
  std::uint64_t batches_ = 0;
  std::uint64_t mark_ = 0;
  bool armed_ = false;
};

} // namespace zel::desktop::shell
