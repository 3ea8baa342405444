#pragma once
// What a window does when its page's web process dies: load the page again,
// unless the process has died so often of late that reloading would only
// loop, when the window shows a plain page of its own instead.

#include <chrono>
#include <cstddef>
#include <deque>

namespace zel::desktop::shell {

class PageCrashes {
public:
  using Clock = std::chrono::steady_clock;
  // Three deaths within a minute are a loop.
  static constexpr std::size_t kLoop = 3;
  static constexpr Clock::duration kWithin = std::chrono::minutes(1);

  enum class Answer { Reload, GiveUp };

  // The page process died at `now`.
  Answer died(Clock::time_point now);
  // The user asked for the page again: the count starts over.
  void start_over() { deaths_.clear(); }

private:
  std::deque<Clock::time_point> deaths_; // within kWithin of the last one
};

} // namespace zel::desktop::shell
