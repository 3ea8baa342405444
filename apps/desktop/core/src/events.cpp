#include "zel/desktop/core/events.hpp"

#include <algorithm>
#include <set>

namespace zel::desktop {

bool is_legal_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

std::expected<void, std::string> check_event_registry(std::span<const std::string_view> names) {
  std::set<std::string_view> seen;
  for (auto name : names) {
    if (!is_legal_event_name(name)) return std::unexpected("illegal event name `" + std::string(name) + "`");
    if (!seen.insert(name).second)
      return std::unexpected("event `" + std::string(name) + "` is already registered");
  }
  return {};
}

void TypedEvents::emit(EventName name, std::string payload_json) const {
  sink_.emit(EmittedEvent{std::string(event_name(name)), std::move(payload_json), {}});
}

} // namespace zel::desktop
