#pragma once
// What the background-autostart commands answer: the toggle's outcome and the
// status of the app's own background service.

#include <optional>
#include <string>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::desktop {

struct AutostartEnabled {
  bool operator==(const AutostartEnabled&) const = default;
};
struct AutostartDisabled {
  bool operator==(const AutostartDisabled&) const = default;
};
struct AutostartFailed {
  std::string reason;
  bool operator==(const AutostartFailed&) const = default;
};
// {"kind":"enabled"}, {"kind":"disabled"}, {"kind":"failed","reason":..}.
struct DaemonAutostart : std::variant<AutostartEnabled, AutostartDisabled, AutostartFailed> {
  using variant::variant;
  bool operator==(const DaemonAutostart&) const = default;
};

// {"enabled":..,"supported":..,"reason":.. or null}.
struct DaemonAutostartStatus {
  bool enabled = false;
  bool supported = true;
  std::optional<std::string> reason;
  bool operator==(const DaemonAutostartStatus&) const = default;
};

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::DaemonAutostart)
ZEL_JSON_DECLARE(zel::desktop::DaemonAutostartStatus)
