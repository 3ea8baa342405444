#pragma once
// The "[system:<kind> @<subject>]" marker at the start of a room message
// that the daemon emits for a room's lifecycle events.

#include <optional>
#include <string_view>

namespace zel::domain {

// Views into the parsed text; valid as long as that text is.
struct SystemEventMarker {
  std::string_view kind;
  std::string_view body;
  std::optional<std::string_view> subject;
  bool operator==(const SystemEventMarker&) const = default;
};

// Splits a leading marker off `text`. No marker gives nullopt. Allocates nothing.
std::optional<SystemEventMarker> parse_system_event(std::string_view text);

} // namespace zel::domain
