#include "host_sight.hpp"

namespace zel::desktop::shell {

namespace {

// The name a host owns by custom: the prefix and then a name of its own.
constexpr std::string_view kHostNamePrefix = "org.kde.StatusNotifierHost";

} // namespace

void HostSight::watcher_appeared(std::string_view owner) {
  watcher_ = owner;
  readers_.erase(watcher_);
}

bool HostSight::watcher_vanished() {
  const bool was_there = !watcher_.empty();
  watcher_.clear();
  readers_.clear();
  return was_there;
}

void HostSight::read_by(std::string_view sender) {
  if (!sender.empty() && sender != watcher_) readers_.emplace(sender);
}

bool HostSight::left(std::string_view name) {
  if (auto it = readers_.find(name); it != readers_.end()) {
    readers_.erase(it);
    return true;
  }
  return name.starts_with(kHostNamePrefix);
}

} // namespace zel::desktop::shell
