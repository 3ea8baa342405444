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
#include "zel/desktop/records/event_records.hpp"
#include "zel/desktop/records/integration_records.hpp"
#include "zel/json/codec.hpp"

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

// The event each payload record is sent as.
template <class Payload> struct EventOf;
template <> struct EventOf<DaemonEvent> { static constexpr EventName name = EventName::DaemonEvent; };
template <> struct EventOf<ConnEvent> { static constexpr EventName name = EventName::ConnEvent; };
template <> struct EventOf<LogLine> { static constexpr EventName name = EventName::LogLine; };
template <> struct EventOf<ResyncEvent> { static constexpr EventName name = EventName::ResyncEvent; };
template <> struct EventOf<DaemonHealthEvent> {
  static constexpr EventName name = EventName::DaemonHealthEvent;
};
template <> struct EventOf<IntegrationSetupEvent> {
  static constexpr EventName name = EventName::IntegrationSetupEvent;
};

class TypedEvents {
public:
  explicit TypedEvents(EventSink& sink) : sink_(sink) {}

  // A payload record, written once through its codec, as the event of its type.
  template <class Payload> void emit(const Payload& payload) const {
    emit(EventOf<Payload>::name, json::to_compact_text(payload));
  }
  // Any event whose payload its owner has already written as JSON.
  void emit(EventName name, std::string payload_json) const;

private:
  EventSink& sink_;
};

} // namespace zel::desktop
