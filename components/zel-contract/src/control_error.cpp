#include "zel/contract/control_error.hpp"

namespace zel::contract {

std::string ControlError::text() const {
  switch (kind_) {
  case ControlErrorKind::NotFound:
    return "peer not found";
  // The daemon already words the whole sentence ("peer alpha has no running
  // worker"); framing it again would repeat it.
  case ControlErrorKind::NotRunning:
    return payload_;
  case ControlErrorKind::AlreadyProvisioning:
    return "peer " + payload_ + " is already being provisioned";
  case ControlErrorKind::StartupFailed:
    return "worker failed during startup for peer " + payload_;
  case ControlErrorKind::ConnectTimeout:
    return "timed out waiting for peer " + payload_ + " to connect";
  case ControlErrorKind::Host:
    return "host: " + payload_;
  case ControlErrorKind::Unavailable:
    return "daemon unavailable: " + payload_;
  case ControlErrorKind::Conflict:
  case ControlErrorKind::Upstream:
  case ControlErrorKind::Invalid:
  case ControlErrorKind::Internal:
    return payload_;
  }
  return payload_;
}

std::string_view kind_name(ControlErrorKind kind) {
  switch (kind) {
  case ControlErrorKind::NotFound:
    return "NotFound";
  case ControlErrorKind::NotRunning:
    return "NotRunning";
  case ControlErrorKind::AlreadyProvisioning:
    return "AlreadyProvisioning";
  case ControlErrorKind::StartupFailed:
    return "StartupFailed";
  case ControlErrorKind::ConnectTimeout:
    return "ConnectTimeout";
  case ControlErrorKind::Host:
    return "Host";
  case ControlErrorKind::Conflict:
    return "Conflict";
  case ControlErrorKind::Unavailable:
    return "Unavailable";
  case ControlErrorKind::Upstream:
    return "Upstream";
  case ControlErrorKind::Invalid:
    return "Invalid";
  case ControlErrorKind::Internal:
    return "Internal";
  }
  return "Internal";
}

} // namespace zel::contract
