#include "page_crashes.hpp"

namespace zel::desktop::shell {

PageCrashes::Answer PageCrashes::died(Clock::time_point now) {
  while (!deaths_.empty() && now - deaths_.front() >= kWithin)
    deaths_.pop_front();
  deaths_.push_back(now);
  return deaths_.size() >= kLoop ? Answer::GiveUp : Answer::Reload;
}

} // namespace zel::desktop::shell
