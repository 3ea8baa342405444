#pragma once
// A counting semaphore whose waiters are served in arrival order. A wait
// that is aborted leaves the queue without taking a permit.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "abort.hpp"

namespace zel::client::detail {

class FairSemaphore : public std::enable_shared_from_this<FairSemaphore> {
public:
  explicit FairSemaphore(std::size_t permits) : available_(permits) {}

  // True once a permit is held; false when `abort` fired first.
  boost::asio::awaitable<bool> acquire(const std::shared_ptr<Abort>& abort);
  void release();
  std::size_t available() const;

private:
  struct Handler {
    boost::asio::any_io_executor executor;
    boost::asio::any_completion_handler<void(bool)> handler;
  };
  struct Waiter {
    std::uint64_t id;
    Handler handler;
  };
  bool try_acquire();
  void cancel_waiter(std::uint64_t id);

  mutable std::mutex mutex_;
  std::size_t available_;
  std::uint64_t next_id_ = 1;
  std::deque<Waiter> waiters_;
};

// Gives its permit back when dropped.
class Permit {
public:
  explicit Permit(std::shared_ptr<FairSemaphore> semaphore) : semaphore_(std::move(semaphore)) {}
  Permit(Permit&& other) noexcept = default;
  Permit(const Permit&) = delete;
  ~Permit() {
    if (semaphore_) semaphore_->release();
  }

private:
  std::shared_ptr<FairSemaphore> semaphore_;
};

} // namespace zel::client::detail
