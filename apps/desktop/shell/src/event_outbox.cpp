#include "event_outbox.hpp"

namespace zel::desktop::shell {

namespace {
constexpr std::string_view kHead = "[";
constexpr std::string_view kTail = "]";
constexpr std::string_view kDaemonEvent = "\"daemon-event\"";
constexpr std::string_view kResyncEvent = "\"resync-event\"";
constexpr std::string_view kGap = "[\"resync-event\",null]";
constexpr std::size_t kSlack = 64; // dropped entries held before any clearing out
} // namespace

std::size_t EventOutbox::add(std::string_view name_json, std::string_view payload_json) {
  std::string entry;
  entry.reserve(name_json.size() + payload_json.size() + 3);
  entry += '[';
  entry += name_json;
  entry += ',';
  entry += payload_json;
  entry += ']';
  const bool read_again = name_json == kDaemonEvent || name_json == kResyncEvent;
  const std::uint64_t seq = front_seq_ + waiting_.size();
  waiting_bytes_ += entry.size();
  ++live_;
  (read_again ? read_again_ : own_).push_back(seq);
  waiting_.push_back(Entry{std::move(entry), read_again});
  if (!over_bound()) return 0;
  // The daemon's events first: a gap stands for them. With fewer than two
  // there is nothing a gap could save.
  const std::size_t dropped = read_again_.size() >= 2 ? make_gap() : 0;
  // Then the shell's own, oldest first; the event just added always stays.
  while (over_bound() && !own_.empty() && own_.front() != seq) {
    drop(own_.front());
    own_.pop_front();
    ++dropped_own_;
  }
  if (waiting_.size() > 2 * live_ + kSlack) compact();
  return dropped;
}

// Dropped entries wait for their turn in place; once they are the most of
// what is held they are cleared out, in work no more than the drops since
// the last time.
void EventOutbox::compact() {
  std::deque<Entry> kept;
  read_again_.clear();
  own_.clear();
  for (auto& entry : waiting_) {
    if (entry.dropped) continue;
    (entry.read_again_on_gap ? read_again_ : own_).push_back(front_seq_ + kept.size());
    kept.push_back(std::move(entry));
  }
  waiting_ = std::move(kept);
}

void EventOutbox::drop(std::uint64_t seq) {
  auto& entry = at(seq);
  entry.dropped = true;
  waiting_bytes_ -= entry.json.size();
  --live_;
  std::string().swap(entry.json);
}

// The daemon's events waiting (and any gap made before) become one
// `resync-event` where the first of them stood; the others keep their place.
// Each event is dropped once at most, so the work is constant per event.
std::size_t EventOutbox::make_gap() {
  const std::size_t dropped = read_again_.size();
  const std::uint64_t first = read_again_.front();
  for (std::size_t i = 1; i < read_again_.size(); ++i)
    drop(read_again_[i]);
  auto& gap = at(first);
  waiting_bytes_ -= gap.json.size();
  gap.json.assign(kGap);
  waiting_bytes_ += gap.json.size();
  read_again_.clear();
  read_again_.push_back(first);
  return dropped;
}

std::string EventOutbox::next_batch() {
  std::string batch(kHead);
  bool first = true;
  while (!waiting_.empty()) {
    auto& entry = waiting_.front();
    if (!entry.dropped) {
      if (!first && batch.size() + entry.json.size() + 1 + kTail.size() > batch_bytes_) break;
      if (!first) batch += ',';
      batch += entry.json;
      waiting_bytes_ -= entry.json.size();
      --live_;
      auto& numbers = entry.read_again_on_gap ? read_again_ : own_;
      numbers.pop_front(); // the oldest live entry of its kind is this one
      first = false;
    }
    waiting_.pop_front();
    ++front_seq_;
  }
  batch += kTail;
  return batch;
}

std::optional<EventOutbox::Batch> EventOutbox::take() {
  if (live_ == 0 || with_page_) return std::nullopt;
  with_page_ = ++tickets_;
  return Batch{next_batch(), *with_page_};
}

std::vector<std::string> EventOutbox::take_all() {
  std::vector<std::string> batches;
  while (live_ > 0)
    batches.push_back(next_batch());
  return batches;
}

void EventOutbox::done(std::uint64_t ticket) {
  if (with_page_ == ticket) with_page_.reset();
}

void EventOutbox::clear() {
  front_seq_ += waiting_.size();
  waiting_.clear();
  read_again_.clear();
  own_.clear();
  live_ = 0;
  waiting_bytes_ = 0;
  dropped_own_ = 0;
  with_page_.reset();
}

} // namespace zel::desktop::shell
