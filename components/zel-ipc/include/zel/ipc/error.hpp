#pragma once
// The error the web page receives when a front-end command fails.

#include <cstdint>
#include <string>
#include <string_view>

#include "zel/contract/control_error.hpp"

namespace zel::ipc {

// Declaration order is the order of the variants in the type description.
enum class IpcErrorKind : std::uint8_t {
  NotFound,
  NotRunning,
  DaemonOffline,
  Startup,
  Host,
  Conflict,
  Upstream,
  Invalid,
  Internal,
};

class IpcError {
 public:
  static IpcError not_found() { return IpcError(IpcErrorKind::NotFound, {}); }
  // Any kind with a message; a NotFound drops the message.
  static IpcError make(IpcErrorKind kind, std::string message) {
    if (kind == IpcErrorKind::NotFound) message.clear();
    return IpcError(kind, std::move(message));
  }
  // The one fixed conversion: the control error's own payload moves over,
  // never its display sentence.
  static IpcError from_control_error(contract::ControlError error);

  IpcErrorKind kind() const { return kind_; }
  const std::string& message() const { return message_; }

  // Display text used where the desktop logs or formats the error.
  std::string display() const;
  // The JSON value sent to the page: {"kind":K} for NotFound, else {"kind":K,"message":M}.
  std::string to_json() const;

  friend bool operator==(const IpcError&, const IpcError&) = default;

 private:
  IpcError(IpcErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  IpcErrorKind kind_;
  std::string message_;
};

std::string_view kind_name(IpcErrorKind kind);

}  // namespace zel::ipc
