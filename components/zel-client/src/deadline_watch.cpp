#include "deadline_watch.hpp"

#include <pthread.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace zel::client::detail {

namespace {

using Clock = DeadlineWatch::Clock;

class Watcher {
public:
  std::uint64_t add(Clock::time_point when, std::shared_ptr<Abort> abort) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = next_id_++;
    pending_.emplace(Key{when, id}, std::move(abort));
    if (!running_) {
      running_ = true;
      std::thread([this] { run(); }).detach();
    } else if (when < sleeping_until_) {
      wake_.notify_one();
    }
    return id;
  }

  // A deadline dropped before it passed leaves the thread asleep: it wakes
  // at the time it last chose, finds nothing due and sleeps on.
  void remove(Clock::time_point when, std::uint64_t id) {
    std::lock_guard lock(mutex_);
    pending_.erase(Key{when, id});
  }

  // In the child of a fork only the forking thread lives on: the watch
  // starts afresh, and the parent's deadlines (whose sockets the child
  // shares) are forgotten without firing.
  void forget_after_fork() {
    new (&mutex_) std::mutex;
    new (&wake_) std::condition_variable;
    new (&pending_) Pending;
    sleeping_until_ = Clock::time_point::max();
    running_ = false;
  }

private:
  using Key = std::pair<Clock::time_point, std::uint64_t>;
  using Pending = std::map<Key, std::shared_ptr<Abort>>;

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto now = Clock::now();
      while (!pending_.empty() && pending_.begin()->first.first <= now) {
        auto abort = std::move(pending_.begin()->second);
        pending_.erase(pending_.begin());
        lock.unlock();
        abort->fire();
        abort.reset();
        lock.lock();
      }
      sleeping_until_ = pending_.empty() ? Clock::time_point::max() : pending_.begin()->first.first;
      if (pending_.empty())
        wake_.wait(lock);
      else
        wake_.wait_until(lock, sleeping_until_);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  Pending pending_;
  Clock::time_point sleeping_until_ = Clock::time_point::max();
  std::uint64_t next_id_ = 1;
  bool running_ = false;
};

Watcher& watcher() {
  // Never destroyed: its thread may still be asleep when the process exits.
  static Watcher* const instance = [] {
    auto* made = new Watcher;
    ::pthread_atfork(nullptr, nullptr, [] { watcher().forget_after_fork(); });
    return made;
  }();
  return *instance;
}

} // namespace

DeadlineWatch::Ticket::~Ticket() {
  if (id_ != 0) watcher().remove(when_, id_);
}

DeadlineWatch::Ticket DeadlineWatch::watch(Clock::time_point when, std::shared_ptr<Abort> abort) {
  return Ticket(when, watcher().add(when, std::move(abort)));
}

} // namespace zel::client::detail
