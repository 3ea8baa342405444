#include "held_replies.hpp"

namespace zel::desktop::shell {

HeldReplies::HeldReplies(std::function<std::string()> make_id) : make_id_(std::move(make_id)) {}

std::string HeldReplies::hold(std::string label, std::string json, Clock::time_point now) {
  expire(now);
  std::string id;
  do
    id = make_id_();
  while (held_.contains(id));
  held_.emplace(id, Held{std::move(label), std::move(json), now + kLifetime});
  return id;
}

std::optional<std::string> HeldReplies::take(std::string_view id, std::string_view label,
                                             Clock::time_point now) {
  expire(now);
  auto found = held_.find(id);
  // Another window's id is refused and stays for its own window.
  if (found == held_.end() || found->second.label != label) return std::nullopt;
  std::string json = std::move(found->second.json);
  held_.erase(found);
  return json;
}

void HeldReplies::drop_window(std::string_view label) {
  std::erase_if(held_, [&](const auto& entry) { return entry.second.label == label; });
}

void HeldReplies::expire(Clock::time_point now) {
  std::erase_if(held_, [&](const auto& entry) { return entry.second.until <= now; });
}

} // namespace zel::desktop::shell
