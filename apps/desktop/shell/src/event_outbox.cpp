#include "event_outbox.hpp"

namespace zel::desktop::shell {

namespace {
constexpr std::string_view kHead = "[";
constexpr std::string_view kTail = "]";
constexpr std::string_view kDaemonEvent = "\"daemon-event\"";
constexpr std::string_view kResyncEvent = "\"resync-event\"";
constexpr std::string_view kGap = "[\"resync-event\",null]";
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
  waiting_bytes_ += entry.size();
  gap_covers_ += read_again;
  waiting_.push_back(Entry{std::move(entry), read_again});
  if (waiting_.size() <= max_waiting_ && waiting_bytes_ <= max_waiting_bytes_) return 0;
  // Nothing a gap could stand for: what waits is the shell's own few events.
  if (gap_covers_ < 2) return 0;
  return make_gap();
}

// The daemon's events waiting (and any gap made before) become one
// `resync-event` where the first of them stood; the others keep their place.
std::size_t EventOutbox::make_gap() {
  std::deque<Entry> kept;
  std::size_t dropped = 0;
  waiting_bytes_ = 0;
  for (auto& entry : waiting_) {
    if (entry.read_again_on_gap) {
      if (dropped++ == 0)
        kept.push_back(Entry{std::string(kGap), true});
      else
        continue;
    } else {
      kept.push_back(std::move(entry));
    }
    waiting_bytes_ += kept.back().json.size();
  }
  waiting_ = std::move(kept);
  gap_covers_ = 1;
  return dropped;
}

std::string EventOutbox::next_batch() {
  std::string batch(kHead);
  bool first = true;
  while (!waiting_.empty()) {
    const auto& entry = waiting_.front().json;
    if (!first && batch.size() + entry.size() + 1 + kTail.size() > batch_bytes_) break;
    if (!first) batch += ',';
    batch += entry;
    waiting_bytes_ -= entry.size();
    gap_covers_ -= waiting_.front().read_again_on_gap;
    waiting_.pop_front();
    first = false;
  }
  batch += kTail;
  return batch;
}

std::optional<EventOutbox::Batch> EventOutbox::take() {
  if (waiting_.empty() || with_page_) return std::nullopt;
  with_page_ = ++tickets_;
  return Batch{next_batch(), *with_page_};
}

std::vector<std::string> EventOutbox::take_all() {
  std::vector<std::string> batches;
  while (!waiting_.empty())
    batches.push_back(next_batch());
  return batches;
}

void EventOutbox::done(std::uint64_t ticket) {
  if (with_page_ == ticket) with_page_.reset();
}

void EventOutbox::clear() {
  waiting_.clear();
  waiting_bytes_ = 0;
  gap_covers_ = 0;
  with_page_.reset();
}

} // namespace zel::desktop::shell
