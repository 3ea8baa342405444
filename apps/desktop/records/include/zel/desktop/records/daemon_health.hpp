#pragma once
// The durable verdict on the daemon's lifecycle that the page shows as a
// banner (not the live connection status).

#include <string>
#include <string_view>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::desktop {

struct HealthHealthy {
  bool operator==(const HealthHealthy&) const = default;
};
struct HealthForeignDaemon {
  std::string running_version;
  bool operator==(const HealthForeignDaemon&) const = default;
};
struct HealthStopBlocked {
  bool operator==(const HealthStopBlocked&) const = default;
};

// Variants in order: Healthy, ForeignDaemon, StopBlocked. JSON tagged by
// "kind": {"kind":"healthy"}, {"kind":"foreignDaemon","runningVersion":..},
// {"kind":"stopBlocked"}. The payload of "daemon-health-event" is this
// object itself.
struct DaemonHealth : std::variant<HealthHealthy, HealthForeignDaemon, HealthStopBlocked> {
  using variant::variant;
  bool operator==(const DaemonHealth&) const = default;
};

// What the page shows when the daemon could not be brought up.
inline constexpr std::string_view kDaemonStartFailed =
    "Zel could not start the daemon. Reopen Zel or check the desktop logs.";

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::DaemonHealth)
