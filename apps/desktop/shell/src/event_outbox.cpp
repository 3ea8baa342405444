#include "event_outbox.hpp"

namespace zel::desktop::shell {

namespace {
constexpr std::string_view kHead = "[";
constexpr std::string_view kTail = "]";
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
  const CutClass on_cut = cut_class(name_json, payload_json);
  const std::uint64_t seq = front_seq_ + waiting_.size();
  waiting_bytes_ += entry.size();
  if (on_cut == CutClass::only_live) kept_bytes_ += entry.size();
  ++live_;
  numbers(on_cut).push_back(seq);
  waiting_.push_back(Entry{std::move(entry), on_cut});
  if (!over_bound()) return 0;
  const std::size_t dropped = cut();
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
  kept_.clear();
  own_.clear();
  for (auto& entry : waiting_) {
    if (entry.dropped) continue;
    numbers(entry.cut).push_back(front_seq_ + kept.size());
    kept.push_back(std::move(entry));
  }
  waiting_ = std::move(kept);
}

void EventOutbox::drop(std::uint64_t seq) {
  auto& entry = at(seq);
  entry.dropped = true;
  waiting_bytes_ -= entry.json.size();
  if (entry.cut == CutClass::only_live) kept_bytes_ -= entry.json.size();
  --live_;
  std::string().swap(entry.json);
}

// The daemon's events past the bound. Of those that no read brings back, the
// oldest go while they are past their own bound (the newest always stays).
// When any of them go, or two or more wait that a read makes good, all of the
// latter go too (and any gap made before), and one `resync-event` stands
// where the first of the dropped stood: nothing after a lost event reaches
// the page before the resync. Each event is dropped once at most, so the work
// is constant per event.
std::size_t EventOutbox::cut() {
  std::size_t trim = 0;
  std::size_t trimmed_bytes = 0;
  while (kept_.size() - trim > 1 && kept_over_bound(kept_.size() - trim, kept_bytes_ - trimmed_bytes))
    trimmed_bytes += at(kept_[trim++]).json.size();
  if (read_again_.size() < 2 && trim == 0) return 0;
  const std::size_t dropped = read_again_.size() + trim;
  std::uint64_t first = read_again_.empty() ? kept_.front() : read_again_.front();
  if (trim > 0 && kept_.front() < first) first = kept_.front();
  for (const auto seq : read_again_)
    if (seq != first) drop(seq);
  for (std::size_t i = 0; i < trim; ++i)
    if (kept_[i] != first) drop(kept_[i]);
  auto& gap = at(first);
  waiting_bytes_ -= gap.json.size();
  if (gap.cut == CutClass::only_live) kept_bytes_ -= gap.json.size();
  gap.json.assign(kGap);
  gap.cut = CutClass::read_again;
  waiting_bytes_ += gap.json.size();
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(trim));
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
      if (entry.cut == CutClass::only_live) kept_bytes_ -= entry.json.size();
      --live_;
      numbers(entry.cut).pop_front(); // the oldest live entry of its kind is this one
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
  kept_.clear();
  own_.clear();
  live_ = 0;
  waiting_bytes_ = 0;
  kept_bytes_ = 0;
  dropped_own_ = 0;
  with_page_.reset();
}

} // namespace zel::desktop::shell
