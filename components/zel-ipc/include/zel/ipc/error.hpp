#pragma once
// The error the web page receives when a front-end command fails. Its JSON
// form and type description come from its codec declaration (error.cpp):
// {"kind":"NotFound"} or {"kind":K,"message":M}.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "zel/contract/control_error.hpp"
#include "zel/json/codec.hpp"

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

namespace error_kind {
struct NotFound {
  friend bool operator==(const NotFound&, const NotFound&) = default;
};
// One alternative per worded kind; the kind tells them apart.
template <IpcErrorKind K> struct Worded {
  std::string message;
  friend bool operator==(const Worded&, const Worded&) = default;
};
} // namespace error_kind

using IpcErrorVariant =
    std::variant<error_kind::NotFound, error_kind::Worded<IpcErrorKind::NotRunning>,
                 error_kind::Worded<IpcErrorKind::DaemonOffline>, error_kind::Worded<IpcErrorKind::Startup>,
                 error_kind::Worded<IpcErrorKind::Host>, error_kind::Worded<IpcErrorKind::Conflict>,
                 error_kind::Worded<IpcErrorKind::Upstream>, error_kind::Worded<IpcErrorKind::Invalid>,
                 error_kind::Worded<IpcErrorKind::Internal>>;

struct IpcError : IpcErrorVariant {
  using IpcErrorVariant::IpcErrorVariant;

  static IpcError not_found() { return IpcError(error_kind::NotFound{}); }
  // Any kind with a message; a NotFound drops the message.
  static IpcError make(IpcErrorKind kind, std::string message);
  // The one fixed conversion: the control error's own payload moves over,
  // never its display sentence.
  static IpcError from_control_error(contract::ControlError error);

  IpcErrorKind kind() const { return static_cast<IpcErrorKind>(index()); }
  // Empty for NotFound.
  const std::string& message() const;

  // Display text used where the desktop logs or formats the error.
  std::string display() const;
  // The JSON value sent to the page.
  std::string to_json() const;

  friend bool operator==(const IpcError&, const IpcError&) = default;
};

} // namespace zel::ipc

ZEL_JSON_DECLARE(zel::ipc::IpcError)
