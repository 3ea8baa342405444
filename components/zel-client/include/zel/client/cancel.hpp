#pragma once
// A cancellation signal: a shareable token, triggered once. A signal derived
// from another is triggered with it.

#include <cstdint>
#include <functional>
#include <memory>

namespace zel::client {

class CancelSignal {
public:
  CancelSignal();

  CancelSignal derive() const;
  void trigger() const;
  bool triggered() const;

  // Runs `callback` once when the signal is triggered (at once if it already
  // is). The returned id removes it again.
  std::uint64_t on_trigger(std::function<void()> callback) const;
  void remove(std::uint64_t id) const;

private:
  struct State;
  std::shared_ptr<State> state_;
};

} // namespace zel::client
