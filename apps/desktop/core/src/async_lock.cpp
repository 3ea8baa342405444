#include "zel/desktop/core/async_lock.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace zel::desktop {

namespace asio = boost::asio;

AsyncLock::AsyncLock() : state_(std::make_shared<State>()) {}

std::optional<AsyncLock::Guard> AsyncLock::try_lock() {
  std::lock_guard lock(state_->mutex);
  if (state_->held) return std::nullopt;
  state_->held = true;
  return Guard(state_);
}

asio::awaitable<AsyncLock::Guard> AsyncLock::lock() {
  auto initiate = [state = state_](auto handler) {
    {
      std::lock_guard lock(state->mutex);
      if (state->held) {
        state->waiters.emplace_back(std::move(handler));
        return;
      }
      state->held = true;
    }
    client::detail::complete_later(client::detail::Parked<void()>(std::move(handler)));
  };
  co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(std::move(initiate),
                                                                       asio::use_awaitable);
  co_return Guard(state_);
}

void AsyncLock::Guard::release() {
  if (!state_) return;
  std::optional<client::detail::Parked<void()>> next;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->waiters.empty()) {
      state_->held = false;
    } else {
      // The permit passes straight to the next waiter.
      next.emplace(std::move(state_->waiters.front()));
      state_->waiters.pop_front();
    }
  }
  if (next) client::detail::complete_later(std::move(*next));
  state_.reset();
}

} // namespace zel::desktop
