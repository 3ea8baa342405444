// A single-value broadcast: one current value that anyone may read, and
// subscribers told of every new value. Safe across threads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace zel::desktop {

template <class T> class WatchValue {
public:
  using Subscriber = std::function<void(const T&)>;

  explicit WatchValue(T initial) : value_(std::move(initial)) {}

  T current() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  // Replaces the value, then tells the subscribers (outside the lock).
  void send(T value) {
    std::vector<Subscriber> told;
    {
      std::lock_guard lock(mutex_);
      value_ = value;
      for (auto& [id, s] : subscribers_)
        told.push_back(s);
    }
    for (auto& s : told)
      s(value);
  }

  std::uint64_t subscribe(Subscriber subscriber) {
    std::lock_guard lock(mutex_);
    subscribers_.emplace(++next_id_, std::move(subscriber));
    return next_id_;
  }
  void unsubscribe(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    subscribers_.erase(id);
  }

private:
  mutable std::mutex mutex_;
  T value_;
  std::map<std::uint64_t, Subscriber> subscribers_;
  std::uint64_t next_id_ = 0;
};

} // namespace zel::desktop
