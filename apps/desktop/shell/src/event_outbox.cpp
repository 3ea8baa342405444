#include "event_outbox.hpp"

namespace zel::desktop::shell {

namespace {
constexpr std::string_view kHead = "[";
constexpr std::string_view kTail = "]";
} // namespace

void EventOutbox::add(std::string_view name_json, std::string_view payload_json) {
  std::string entry;
  entry.reserve(name_json.size() + payload_json.size() + 3);
  entry += '[';
  entry += name_json;
  entry += ',';
  entry += payload_json;
  entry += ']';
  waiting_.push_back(std::move(entry));
}

std::string EventOutbox::next_batch() {
  std::string batch(kHead);
  bool first = true;
  while (!waiting_.empty()) {
    const auto& entry = waiting_.front();
    if (!first && batch.size() + entry.size() + 1 + kTail.size() > batch_bytes_) break;
    if (!first) batch += ',';
    batch += entry;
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
  with_page_.reset();
}

} // namespace zel::desktop::shell
