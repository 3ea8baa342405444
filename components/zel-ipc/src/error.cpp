#include "zel/ipc/error.hpp"

#include "json_text.hpp"

namespace zel::ipc {

using contract::ControlErrorKind;

IpcError IpcError::from_control_error(contract::ControlError error) {
  const auto kind = [&] {
    switch (error.kind()) {
      case ControlErrorKind::NotFound: return IpcErrorKind::NotFound;
      case ControlErrorKind::NotRunning: return IpcErrorKind::NotRunning;
      case ControlErrorKind::AlreadyProvisioning:
      case ControlErrorKind::StartupFailed:
      case ControlErrorKind::ConnectTimeout: return IpcErrorKind::Startup;
      case ControlErrorKind::Host: return IpcErrorKind::Host;
      case ControlErrorKind::Conflict: return IpcErrorKind::Conflict;
      case ControlErrorKind::Unavailable: return IpcErrorKind::DaemonOffline;
      case ControlErrorKind::Upstream: return IpcErrorKind::Upstream;
      case ControlErrorKind::Invalid: return IpcErrorKind::Invalid;
      case ControlErrorKind::Internal: return IpcErrorKind::Internal;
    }
    return IpcErrorKind::Internal;
  }();
  return make(kind, std::move(error).payload());
}

std::string IpcError::display() const {
  switch (kind_) {
    case IpcErrorKind::NotFound: return "peer not found";
    case IpcErrorKind::DaemonOffline: return "daemon offline: " + message_;
    case IpcErrorKind::Startup: return "startup failed: " + message_;
    case IpcErrorKind::Host: return "host: " + message_;
    case IpcErrorKind::Internal: return "internal error: " + message_;
    // Complete sentences from the daemon, shown bare.
    case IpcErrorKind::NotRunning:
    case IpcErrorKind::Conflict:
    case IpcErrorKind::Upstream:
    case IpcErrorKind::Invalid: return message_;
  }
  return message_;
}

std::string IpcError::to_json() const {
  std::string out = "{\"kind\":";
  append_json_string(out, kind_name(kind_));
  if (kind_ != IpcErrorKind::NotFound) {
    out += ",\"message\":";
    append_json_string(out, message_);
  }
  out += '}';
  return out;
}

std::string_view kind_name(IpcErrorKind kind) {
  switch (kind) {
    case IpcErrorKind::NotFound: return "NotFound";
    case IpcErrorKind::NotRunning: return "NotRunning";
    case IpcErrorKind::DaemonOffline: return "DaemonOffline";
    case IpcErrorKind::Startup: return "Startup";
    case IpcErrorKind::Host: return "Host";
    case IpcErrorKind::Conflict: return "Conflict";
    case IpcErrorKind::Upstream: return "Upstream";
    case IpcErrorKind::Invalid: return "Invalid";
    case IpcErrorKind::Internal: return "Internal";
  }
  return "Internal";
}

}  // namespace zel::ipc
