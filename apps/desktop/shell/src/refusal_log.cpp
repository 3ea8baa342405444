#include "refusal_log.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/reply.hpp"
#include "zel/json/writer.hpp"

namespace zel::desktop::shell {

std::string printable_command_name(std::string_view name) {
  constexpr std::size_t kMaxBytes = 64;
  std::string out;
  for (char c : name.substr(0, kMaxBytes)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == ':' || c == '|' || c == '.' || c == '-';
    out += plain ? c : '?';
  }
  if (name.size() > kMaxBytes) out += "...";
  return out;
}

bool RefusalLog::note(std::string_view window, std::string_view command, Clock::time_point now) {
  return write("refused call", "error", window,
               "isolation: command not allow-listed: " + printable_command_name(command), now);
}

bool RefusalLog::note_message(std::string_view window, std::string_view reason, Clock::time_point now) {
  return write("refused call message", "reason", window, reason, now);
}

bool RefusalLog::write(std::string_view event, std::string_view field, std::string_view window,
                       std::string_view text, Clock::time_point now) {
  if (!started_) {
    started_ = true;
    refilled_ = now;
  }
  if (const auto periods = (now - refilled_) / kRefill; periods > 0) {
    tokens_ = std::min<std::size_t>(kBurst, tokens_ + static_cast<std::size_t>(periods));
    refilled_ = tokens_ == kBurst ? now : refilled_ + periods * kRefill;
  }
  if (tokens_ == 0) {
    ++held_back_;
    return false;
  }
  --tokens_;
  if (held_back_ == 0) {
    log_warn("zel_desktop::shell", event,
             {{std::string(field), json::quoted(text)}, {"window", std::string(window)}});
  } else {
    log_warn("zel_desktop::shell", event,
             {{std::string(field), json::quoted(text)},
              {"window", std::string(window)},
              {"refusals_not_logged", std::to_string(held_back_)}});
    held_back_ = 0;
  }
  return true;
}

} // namespace zel::desktop::shell
