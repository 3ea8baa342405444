#include "zel/client/cancel.hpp"

#include <map>
#include <mutex>
#include <vector>

namespace zel::client {

struct CancelSignal::State {
  std::mutex mutex;
  bool triggered = false;
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, std::function<void()>> callbacks;
};

CancelSignal::CancelSignal() : state_(std::make_shared<State>()) {}

CancelSignal CancelSignal::derive() const {
  CancelSignal child;
  std::weak_ptr<State> weak = child.state_;
  on_trigger([weak] {
    if (auto state = weak.lock()) {
      CancelSignal handle;
      handle.state_ = std::move(state);
      handle.trigger();
    }
  });
  return child;
}

void CancelSignal::trigger() const {
  std::map<std::uint64_t, std::function<void()>> callbacks;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->triggered) return;
    state_->triggered = true;
    callbacks.swap(state_->callbacks);
  }
  for (auto& [id, callback] : callbacks)
    callback();
}

bool CancelSignal::triggered() const {
  std::lock_guard lock(state_->mutex);
  return state_->triggered;
}

std::uint64_t CancelSignal::on_trigger(std::function<void()> callback) const {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->triggered) {
      const auto id = state_->next_id++;
      state_->callbacks.emplace(id, std::move(callback));
      return id;
    }
  }
  callback();
  return 0;
}

void CancelSignal::remove(std::uint64_t id) const {
  std::lock_guard lock(state_->mutex);
  state_->callbacks.erase(id);
}

} // namespace zel::client
