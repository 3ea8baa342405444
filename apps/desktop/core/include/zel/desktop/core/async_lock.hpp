// A lock of the asynchronous runtime (one permit) that may be held across
// waits: tried without waiting, or awaited in arrival order.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "zel/client/channel.hpp"

namespace zel::desktop {

class AsyncLock {
  struct State;

public:
  // Holds the permit until destroyed.
  class Guard {
  public:
    Guard() = default;
    explicit Guard(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&& other) noexcept {
      release();
      state_ = std::move(other.state_);
      return *this;
    }
    ~Guard() { release(); }
    explicit operator bool() const { return state_ != nullptr; }

  private:
    void release();
    std::shared_ptr<State> state_;
  };

  AsyncLock();

  // The permit when it is free; nothing when it is held.
  std::optional<Guard> try_lock();
  // Waits for the permit; waiters are served in arrival order.
  boost::asio::awaitable<Guard> lock();

private:
  struct State {
    std::mutex mutex;
    bool held = false;
    std::deque<client::detail::Parked<void()>> waiters;
  };
  std::shared_ptr<State> state_;
};

} // namespace zel::desktop
