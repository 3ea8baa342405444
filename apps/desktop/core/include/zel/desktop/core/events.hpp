// The typed events the core pushes to every window: nine names, each bound
// to one payload. Every emission goes through `TypedEvents`.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "zel/desktop/core/seam.hpp"
#include "zel/ipc/conn.hpp"

namespace zel::desktop {

// In registration order.
enum class EventName : std::size_t {
  DaemonEvent,
  ConnEvent,
  LogLine,
  OpenChat,
  ResyncEvent,
  DaemonHealthEvent,
  SignInEvent,
  IntegrationSetupEvent,
  DesktopUpdateProgress,
};

inline constexpr std::array<std::string_view, 9> kEventNames = {
    "daemon-event",
    "conn-event",
    "log-line",
    "open-chat",
    "resync-event",
    "daemon-health-event",
    "sign-in-event",
    "integration-setup-event",
    "desktop-update-progress",
};

constexpr std::string_view event_name(EventName e) {
  return kEventNames[static_cast<std::size_t>(e)];
}

// Letters, digits, '-', '/', ':' and '_' only.
bool is_legal_event_name(std::string_view name);

// Checks a list of event names as registration does: each legal and none
// twice. The failure names the offending event.
std::expected<void, std::string> check_event_registry(std::span<const std::string_view> names);

class TypedEvents {
public:
  explicit TypedEvents(EventSink& sink) : sink_(sink) {}

  // One daemon event, forwarded as the line the daemon sent (not parsed again).
  void daemon_event(std::string event_json) const;
  void conn_event(const ipc::ConnStatus& status) const;
  // One line of a peer's log, as a JSON string.
  void log_line(std::string_view line) const;
  // The stream resumed after a gap; payload null.
  void resync_event() const;
  // Any event whose payload its owner has already written as JSON.
  void emit(EventName name, std::string payload_json) const;

private:
  EventSink& sink_;
};

} // namespace zel::desktop
