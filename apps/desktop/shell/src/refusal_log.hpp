#pragma once
// The isolation frame's refusals, written to the desktop's log. The page tells
// the shell of each call the frame refuses; the page is not trusted, so the
// name is made safe to print and the lines are rate-limited.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::desktop::shell {

// A command name as the page gave it, safe to print: at most 64 bytes of
// letters, digits and `_:|.-`, any other byte as `?`, a longer name cut with
// "..." behind it.
std::string printable_command_name(std::string_view name);

// One WARN line per refused call, naming the command and the window (never the
// arguments), or per call message refused before it named one (with the reason);
// both share a burst of `kBurst` lines and then one per `kRefill`, and the
// refusals held back meanwhile are counted on the next line written. Used on
// the window's thread only.
class RefusalLog {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kBurst = 10;
  static constexpr Clock::duration kRefill = std::chrono::seconds(6);

  // Whether a line was written for this refusal.
  bool note(std::string_view window, std::string_view command, Clock::time_point now = Clock::now());
  // A call message refused as read; `reason` is the shell's own text.
  bool note_message(std::string_view window, std::string_view reason, Clock::time_point now = Clock::now());

private:
  bool write(std::string_view event, std::string_view field, std::string_view window, std::string_view text,
             Clock::time_point now);

  std::size_t tokens_ = kBurst;
  Clock::time_point refilled_{};
  bool started_ = false;
  std::uint64_t held_back_ = 0;
};

} // namespace zel::desktop::shell
