#pragma once
// A one-shot abort for an exchange in progress: a deadline or a cancellation
// fires it, and whatever the exchange waits on at that moment gives up.

#include <functional>
#include <mutex>

namespace zel::client::detail {

class Abort {
public:
  // Installs the action that makes the current wait give up. Returns false
  // (and installs nothing) when the abort has already fired.
  bool arm(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    if (fired_) return false;
    hook_ = std::move(hook);
    return true;
  }
  void disarm() {
    std::lock_guard lock(mutex_);
    hook_ = nullptr;
  }
  // The hook runs under the lock so that a disarm that returned has
  // certainly not left it running (it may shut down a descriptor).
  void fire() {
    std::lock_guard lock(mutex_);
    if (fired_) return;
    fired_ = true;
    if (hook_) hook_();
    hook_ = nullptr;
  }
  bool fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
  }

private:
  mutable std::mutex mutex_;
  bool fired_ = false;
  std::function<void()> hook_;
};

} // namespace zel::client::detail
