#include "host_sight.hpp"

#include <algorithm>

namespace zel::desktop::shell {

namespace {

// The name a host owns by custom: the prefix and then a name of its own.
constexpr std::string_view kHostNamePrefix = "org.kde.StatusNotifierHost";

} // namespace

void HostSight::watcher_appeared(std::string_view owner) {
  watcher_ = owner;
  readers_.erase(watcher_);
  forget_hosts();
}

bool HostSight::watcher_vanished() {
  const bool was_there = !watcher_.empty();
  watcher_.clear();
  forget_hosts();
  return was_there;
}

void HostSight::forget_hosts() {
  for (auto& [name, reader] : readers_)
    reader.host = false;
}

void HostSight::asked(Clock::time_point now) {
  ++asks_;
  asked_at_ = now;
}

void HostSight::read_by(std::string_view sender, Clock::time_point now) {
  if (sender.empty() || sender == watcher_) return;
  auto [it, first] = readers_.try_emplace(std::string(sender), Reader{.answered = asks_});
  Reader& reader = it->second;
  // A first read is anyone's; reading again, after a later ask and promptly, is what a host does.
  if (first || reader.answered == asks_) return;
  reader.host = now - asked_at_ <= kPace;
  reader.answered = asks_;
}

bool HostSight::left(std::string_view name) {
  if (auto it = readers_.find(name); it != readers_.end()) {
    readers_.erase(it);
    return true;
  }
  return name.starts_with(kHostNamePrefix);
}

bool HostSight::drawn(Clock::time_point now) const {
  const bool answering = now - asked_at_ <= kPace;
  return std::ranges::any_of(readers_, [&](const auto& entry) {
    return entry.second.host && (entry.second.answered == asks_ || answering);
  });
}

} // namespace zel::desktop::shell
