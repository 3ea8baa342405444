#pragma once
// Events on their way to one page, handed over in batches: one batch carries
// every event that waited, and the next goes only once the page has taken the
// last. A page that keeps up gets each event at once; a busy one gets fewer,
// larger batches instead of a queue of one hand-over per event. Nothing is
// dropped and the order is kept. A batch is a JSON array of
// `["name",payload]` pairs; the shell decides how it reaches the page.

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

  explicit EventOutbox(std::size_t batch_bytes = kBatchBytes) : batch_bytes_(batch_bytes) {}

  // `name_json` is the event's name as a JSON string.
  void add(std::string_view name_json, std::string_view payload_json);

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

  bool empty() const { return waiting_.empty(); }
  std::size_t waiting() const { return waiting_.size(); }

private:
  std::string next_batch();

  std::size_t batch_bytes_;
  std::deque<std::string> waiting_; // each `["name",payload]`
  std::optional<std::uint64_t> with_page_;
  std::uint64_t tickets_ = 0;
};

} // namespace zel::desktop::shell
