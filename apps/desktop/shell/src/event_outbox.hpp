#pragma once
// Events on their way to one page, handed over in batches: one batch carries
// every event that waited, and the next goes only once the page has taken the
// last. A page that keeps up gets each event at once; a busy one gets fewer,
// larger batches instead of a queue of one hand-over per event. The order is
// kept, and nothing is dropped unless the page falls so far behind that what
// waits passes the bound. Then the cut: the daemon's events that the page's
// reads after a resync make good give way to one `resync-event`, where the
// first of them stood; those that no read brings back (see cut_class.hpp)
// keep their place, within a bound of their own past which the oldest of
// them go too; and when that leaves too much waiting still, the shell's own
// oldest events (log lines, status) go. Each costs constant work per event
// (amortised: each event is dropped at most once), however much waits.
// A batch is a JSON array of `["name",payload]` pairs; the shell decides how
// it reaches the page.

#include "cut_class.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop::shell {

class EventOutbox {
public:
  // A batch stops growing once it is this large (one event always goes,
  // whatever its size): the page parses each one in one go.
  static constexpr std::size_t kBatchBytes = 512 * 1024;

  // The bound on what waits. A page that keeps up takes a batch every few
  // tens of milliseconds, so a flood at the daemon's full rate (about 4,500
  // events a second) leaves a few hundred waiting; 10,000 is more than two
  // seconds of that flood with the page taking nothing, past the 2 s a page
  // itself stays behind before it drops its backlog and reads again (which it
  // cannot see while the events are still here). The bytes bound the same
  // for large events.
  static constexpr std::size_t kMaxWaiting = 10'000;
  static constexpr std::size_t kMaxWaitingBytes = 16 * 1024 * 1024;
  // What a cut keeps of the daemon's events may fill half of either bound;
  // the other half is for what comes after the cut.
  static constexpr std::size_t kept_share(std::size_t bound) { return bound / 2; }

  explicit EventOutbox(std::size_t batch_bytes = kBatchBytes, std::size_t max_waiting = kMaxWaiting,
                       std::size_t max_waiting_bytes = kMaxWaitingBytes)
      : batch_bytes_(batch_bytes), max_waiting_(max_waiting), max_waiting_bytes_(max_waiting_bytes) {}

  // `name_json` is the event's name as a JSON string. Returns how many of the
  // daemon's events waiting were dropped for a gap (0 unless past the bound).
  std::size_t add(std::string_view name_json, std::string_view payload_json);
  // How many of the daemon's events that no read brings back wait.
  std::size_t kept() const { return kept_.size(); }
  // How many of the shell's own events were dropped for the bound since the
  // page began.
  std::size_t dropped_own() const { return dropped_own_; }

  struct Batch {
    std::string events; // the JSON array
    std::uint64_t ticket = 0;
  };
  // The next batch, unless nothing waits or the page has not run the last one.
  std::optional<Batch> take();
  // Everything waiting, now, whether or not a batch is with the page: what a
  // reply to the page must not overtake.
  std::vector<std::string> take_all();
  // The page has taken the batch of `ticket` (or could not); an older ticket
  // (a page since replaced) changes nothing.
  void done(std::uint64_t ticket);
  // A new page: what waited was for the old one.
  void clear();

  bool empty() const { return live_ == 0; }
  std::size_t waiting() const { return live_; }
  std::size_t waiting_bytes() const { return waiting_bytes_; }

private:
  struct Entry {
    std::string json; // `["name",payload]`
    CutClass cut = CutClass::shell_own;
    bool dropped = false; // left in place, skipped when its turn comes
  };
  bool over_bound() const { return live_ > max_waiting_ || waiting_bytes_ > max_waiting_bytes_; }
  bool kept_over_bound(std::size_t kept, std::size_t bytes) const {
    return kept > kept_share(max_waiting_) || bytes > kept_share(max_waiting_bytes_);
  }
  Entry& at(std::uint64_t seq) { return waiting_[seq - front_seq_]; }
  std::deque<std::uint64_t>& numbers(CutClass cut) {
    return cut == CutClass::read_again ? read_again_ : cut == CutClass::only_live ? kept_ : own_;
  }
  void drop(std::uint64_t seq);
  void compact();
  std::string next_batch();
  std::size_t cut();

  std::size_t batch_bytes_;
  std::size_t max_waiting_;
  std::size_t max_waiting_bytes_;
  std::deque<Entry> waiting_;            // in order, dropped ones included
  std::uint64_t front_seq_ = 0;          // the number of waiting_.front(), counting from the page's start
  std::deque<std::uint64_t> read_again_; // the numbers of those waiting that a gap covers
  std::deque<std::uint64_t> kept_;       // of the daemon's that a gap does not
  std::deque<std::uint64_t> own_;        // and of the shell's own
  std::size_t live_ = 0;
  std::size_t waiting_bytes_ = 0;
  std::size_t kept_bytes_ = 0;
  std::size_t dropped_own_ = 0;
  std::optional<std::uint64_t> with_page_;
  std::uint64_t tickets_ = 0;
};

} // namespace zel::desktop::shell
