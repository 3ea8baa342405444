#include "fair_semaphore.hpp"

#include <boost/asio/append.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>

namespace zel::client::detail {

namespace {

template <class Parked> void complete_later(Parked parked, bool value) {
  auto executor = parked.executor;
  boost::asio::post(executor,
                    [handler = std::move(parked.handler), value]() mutable { std::move(handler)(value); });
}

} // namespace

boost::asio::awaitable<bool> FairSemaphore::acquire(const std::shared_ptr<Abort>& abort) {
  // A free permit with nobody waiting is taken without suspending: the
  // common case costs no trip through the executor's queue.
  if (try_acquire()) co_return true;
  // The initiation is a named local: g++ 12 mishandles temporaries with
  // non-trivial captures inside a co_await expression.
  auto initiate = [self = shared_from_this(), abort](auto handler) {
    std::uint64_t id = 0;
    {
      std::lock_guard lock(self->mutex_);
      if (self->available_ > 0 && self->waiters_.empty()) {
        --self->available_;
      } else {
        id = self->next_id_++;
        auto executor = boost::asio::get_associated_executor(handler);
        self->waiters_.push_back({id, Handler{executor, std::move(handler)}});
      }
    }
    if (id == 0) {
      auto executor = boost::asio::get_associated_executor(handler);
      complete_later(Handler{executor, std::move(handler)}, true);
      return;
    }
    std::weak_ptr<FairSemaphore> weak = self;
    if (!abort->arm([weak, id] {
          if (auto s = weak.lock()) s->cancel_waiter(id);
        })) {
      self->cancel_waiter(id);
    }
  };
  const bool acquired =
      co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(bool)>(
          std::move(initiate), boost::asio::use_awaitable);
  co_return acquired;
}

bool FairSemaphore::try_acquire() {
  std::lock_guard lock(mutex_);
  if (available_ == 0 || !waiters_.empty()) return false;
  --available_;
  return true;
}

void FairSemaphore::cancel_waiter(std::uint64_t id) {
  std::optional<Handler> handler;
  {
    std::lock_guard lock(mutex_);
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
      if (it->id == id) {
        handler = std::move(it->handler);
        waiters_.erase(it);
        break;
      }
    }
  }
  if (handler) complete_later(std::move(*handler), false);
}

void FairSemaphore::release() {
  std::optional<Handler> handler;
  {
    std::lock_guard lock(mutex_);
    if (waiters_.empty()) {
      ++available_;
    } else {
      handler = std::move(waiters_.front().handler);
      waiters_.pop_front();
    }
  }
  // The permit passes straight to the longest waiter.
  if (handler) complete_later(std::move(*handler), true);
}

std::size_t FairSemaphore::available() const {
  std::lock_guard lock(mutex_);
  return available_;
}

} // namespace zel::client::detail
