#pragma once
// Replies too large to hand to a page as a script, and batches of events.
// Each waits in the shell until the window it is for fetches it over the
// app's scheme: once, by an id the page cannot guess, within a minute.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zel::desktop::shell {

class HeldReplies {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kLifetime = std::chrono::seconds(60);

  // `make_id` gives a fresh unguessable id (a parameter so tests can see collisions handled).
  explicit HeldReplies(std::function<std::string()> make_id);

  // Holds `json` for the window `label`; returns the id to fetch it by.
  std::string hold(std::string label, std::string json, Clock::time_point now);
  // The reply held under `id` for the window `label`, removed from the store;
  // nothing when there is none for that window (unknown, taken or expired).
  std::optional<std::string> take(std::string_view id, std::string_view label, Clock::time_point now);
  // A window whose page went away: its replies will never be fetched.
  void drop_window(std::string_view label);
  std::size_t size() const { return held_.size(); }

private:
  void expire(Clock::time_point now);

  struct Held {
    std::string label;
    std::string json;
    Clock::time_point until;
  };
  std::function<std::string()> make_id_;
  std::map<std::string, Held, std::less<>> held_;
};

} // namespace zel::desktop::shell
