#pragma once
// A bounded, in-order channel between one sending task and one receiver,
// safe across threads. A send waits while the channel is full; the receiver
// sees every queued item, then the end, once the sender is gone. Dropping
// the receiver makes the next (or waiting) send fail.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace zel::client {

namespace detail {

// A parked completion handler with the executor it resumes on.
template <class Signature> struct Parked {
  template <class Handler>
  explicit Parked(Handler&& h)
      : executor(boost::asio::get_associated_executor(h)), handler(std::forward<Handler>(h)) {}
  boost::asio::any_io_executor executor;
  boost::asio::any_completion_handler<Signature> handler;
};

// Runs the handler on its own executor, never inside the caller's lock.
template <class Signature, class... Args> void complete_later(Parked<Signature> parked, Args... args) {
  auto executor = parked.executor;
  boost::asio::post(executor, [handler = std::move(parked.handler), ... args = std::move(args)]() mutable {
    std::move(handler)(std::move(args)...);
  });
}

template <class T> struct ChannelState {
  using ReceiveHandler = Parked<void(std::optional<T>)>;
  using SendHandler = Parked<void(bool)>;

  explicit ChannelState(std::size_t capacity) : capacity(capacity) {}

  std::mutex mutex;
  std::deque<T> items;
  std::size_t capacity;
  bool sender_gone = false;
  bool receiver_gone = false;
  std::optional<ReceiveHandler> receiver_waiting;
  std::optional<SendHandler> sender_waiting;
  std::optional<T> sender_item;
};

} // namespace detail

template <class T> class Sender {
public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender&&) noexcept = default;
  ~Sender() { close(); }

  // True once the item is queued; false when the receiver is gone.
  boost::asio::awaitable<bool> send(T item) {
    // The initiation is a named local: g++ 12 mishandles temporaries with
    // non-trivial captures inside a co_await expression.
    auto initiate = [state = state_, item = std::move(item)](auto handler) mutable {
      std::optional<typename detail::ChannelState<T>::ReceiveHandler> receiver;
      std::optional<T> handed;
      {
        std::lock_guard lock(state->mutex);
        if (state->receiver_gone) {
          detail::complete_later(detail::Parked<void(bool)>(std::move(handler)), false);
          return;
        }
        if (state->receiver_waiting) {
          receiver = std::move(state->receiver_waiting);
          state->receiver_waiting.reset();
          handed = std::move(item);
        } else if (state->items.size() < state->capacity) {
          state->items.push_back(std::move(item));
        } else {
          state->sender_item = std::move(item);
          state->sender_waiting.emplace(std::move(handler));
          return;
        }
      }
      if (receiver) detail::complete_later(std::move(*receiver), std::move(handed));
      detail::complete_later(detail::Parked<void(bool)>(std::move(handler)), true);
    };
    const bool sent = co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(bool)>(
        std::move(initiate), boost::asio::use_awaitable);
    co_return sent;
  }

  bool receiver_gone() const {
    std::lock_guard lock(state_->mutex);
    return state_->receiver_gone;
  }

private:
  void close() {
    if (!state_) return;
    std::optional<typename detail::ChannelState<T>::ReceiveHandler> receiver;
    {
      std::lock_guard lock(state_->mutex);
      state_->sender_gone = true;
      if (state_->receiver_waiting) {
        receiver = std::move(state_->receiver_waiting);
        state_->receiver_waiting.reset();
      }
    }
    if (receiver) detail::complete_later(std::move(*receiver), std::optional<T>{});
    state_.reset();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T> class Receiver {
public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  ~Receiver() { close(); }

  // The next item, or nothing once the sender is gone and the queue is empty.
  // Cancelling the wait (asio per-operation cancellation) also yields nothing.
  boost::asio::awaitable<std::optional<T>> receive() {
    auto initiate = [state = state_](auto handler) {
      std::optional<typename detail::ChannelState<T>::SendHandler> sender;
      std::optional<T> item;
      {
        std::lock_guard lock(state->mutex);
        if (!state->items.empty()) {
          item = std::move(state->items.front());
          state->items.pop_front();
          if (state->sender_waiting) {
            state->items.push_back(std::move(*state->sender_item));
            state->sender_item.reset();
            sender = std::move(state->sender_waiting);
            state->sender_waiting.reset();
          }
        } else if (state->sender_waiting) {
          item = std::move(state->sender_item);
          state->sender_item.reset();
          sender = std::move(state->sender_waiting);
          state->sender_waiting.reset();
        } else if (!state->sender_gone) {
          auto slot = boost::asio::get_associated_cancellation_slot(handler);
          if (slot.is_connected()) {
            std::weak_ptr<detail::ChannelState<T>> weak = state;
            slot.assign([weak](boost::asio::cancellation_type) {
              auto s = weak.lock();
              if (!s) return;
              std::optional<typename detail::ChannelState<T>::ReceiveHandler> waiting;
              {
                std::lock_guard lock(s->mutex);
                waiting = std::move(s->receiver_waiting);
                s->receiver_waiting.reset();
              }
              if (waiting) detail::complete_later(std::move(*waiting), std::optional<T>{});
            });
          }
          state->receiver_waiting.emplace(std::move(handler));
          return;
        }
      }
      if (sender) detail::complete_later(std::move(*sender), true);
      detail::complete_later(detail::Parked<void(std::optional<T>)>(std::move(handler)), std::move(item));
    };
    std::optional<T> received =
        co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(std::optional<T>)>(
            std::move(initiate), boost::asio::use_awaitable);
    co_return received;
  }

private:
  void close() {
    if (!state_) return;
    std::optional<typename detail::ChannelState<T>::SendHandler> sender;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_gone = true;
      state_->items.clear();
      if (state_->sender_waiting) {
        sender = std::move(state_->sender_waiting);
        state_->sender_waiting.reset();
        state_->sender_item.reset();
      }
    }
    if (sender) detail::complete_later(std::move(*sender), false);
    state_.reset();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T> std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

} // namespace zel::client
