#include "zel/ipc/error.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::ipc::IpcErrorKind;
template <IpcErrorKind K> using Worded = zel::ipc::error_kind::Worded<K>;

// Adjacently tagged; every worded kind carries its text under "message".
ZEL_JSON_DEFINE(
    zel::ipc::IpcError,
    tagged_enum<Self>("IpcError", "zel_ipc::error")
        .doc("A command failure as the WebView sees it. Each variant maps to a distinct UI\n"
             "affordance: `DaemonOffline` shows the \"start daemon\" panel, `NotFound`/\n"
             "`NotRunning` are inline peer states, `Startup` is a provisioning toast, and\n"
             "`Internal` is the generic error surface.")
        .tag("kind")
        .content("message")
        .variants(
            unit_variant<zel::ipc::error_kind::NotFound>("NotFound").doc("No peer matched the target."),
            newtype_variant("NotRunning", &Worded<IpcErrorKind::NotRunning>::message)
                .doc("Messaging a peer that has no live worker. The inner string is the\n"
                     "already-worded message (\"peer {scope} has no running worker\") from the daemon /\n"
                     "`ControlError`, so display it verbatim \xE2\x80\x94 re-prefixing here doubled it (doc "
                     "19 \xC2\xA7"
                     "6.6)."),
            newtype_variant("DaemonOffline", &Worded<IpcErrorKind::DaemonOffline>::message)
                .doc("The daemon could not be reached (socket absent / wire failed). The UI\n"
                     "shows the offline panel and offers to start `zeld`."),
            newtype_variant("Startup", &Worded<IpcErrorKind::Startup>::message)
                .doc("Provisioning / worker startup failed or timed out."),
            newtype_variant("Host", &Worded<IpcErrorKind::Host>::message)
                .doc("The host adapter could not be prepared."),
            newtype_variant("Conflict", &Worded<IpcErrorKind::Conflict>::message)
                .doc("A conflicting binding/lock (double-connect guard, room/session ownership).\n"
                     "Bare `{0}`: the payload arrives as a complete sentence from the daemon\n"
                     "(already once through the contract layer) \xE2\x80\x94 a frame here was the THIRD\n"
                     "wrap on the desktop path (doc 29 fast-follow)."),
            newtype_variant("Upstream", &Worded<IpcErrorKind::Upstream>::message)
                .doc("The daemon is up, but an operation against an external service failed (e.g.\n"
                     "the GitHub update check on \"Check for updates\"). NOT `DaemonOffline` \xE2\x80\x94 "
                     "the\n"
                     "daemon is fine; show the message inline. Bare `{0}` (the payload is a\n"
                     "complete message; framing here would double it on the desktop path)."),
            newtype_variant("Invalid", &Worded<IpcErrorKind::Invalid>::message)
                .doc("The caller's input was rejected by validation (over-cap artifact, bad\n"
                     "source path). The user's mistake, not a server failure \xE2\x80\x94 show the\n"
                     "message inline at the input. Bare `{0}` (a complete sentence already)."),
            newtype_variant("Internal", &Worded<IpcErrorKind::Internal>::message)
                .doc("Any other server-side failure.")))

namespace zel::ipc {

using contract::ControlErrorKind;

namespace {

template <std::size_t I = 1> IpcError worded(IpcErrorKind kind, std::string message) {
  if constexpr (I < std::variant_size_v<IpcErrorVariant>) {
    if (static_cast<std::size_t>(kind) == I) {
      return IpcError(std::in_place_index<I>,
                      std::variant_alternative_t<I, IpcErrorVariant>{std::move(message)});
    }
    return worded<I + 1>(kind, std::move(message));
  } else {
    return IpcError::not_found();
  }
}

} // namespace

IpcError IpcError::make(IpcErrorKind kind, std::string message) {
  if (kind == IpcErrorKind::NotFound) return not_found();
  return worded(kind, std::move(message));
}

const std::string& IpcError::message() const {
  static const std::string none;
  return std::visit(
      [](const auto& alternative) -> const std::string& {
        if constexpr (requires { alternative.message; }) {
          return alternative.message;
        } else {
          return none;
        }
      },
      static_cast<const IpcErrorVariant&>(*this));
}

IpcError IpcError::from_control_error(contract::ControlError error) {
  const auto kind = [&] {
    switch (error.kind()) {
    case ControlErrorKind::NotFound:
      return IpcErrorKind::NotFound;
    case ControlErrorKind::NotRunning:
      return IpcErrorKind::NotRunning;
    case ControlErrorKind::AlreadyProvisioning:
    case ControlErrorKind::StartupFailed:
    case ControlErrorKind::ConnectTimeout:
      return IpcErrorKind::Startup;
    case ControlErrorKind::Host:
      return IpcErrorKind::Host;
    case ControlErrorKind::Conflict:
      return IpcErrorKind::Conflict;
    case ControlErrorKind::Unavailable:
      return IpcErrorKind::DaemonOffline;
    case ControlErrorKind::Upstream:
      return IpcErrorKind::Upstream;
    case ControlErrorKind::Invalid:
      return IpcErrorKind::Invalid;
    case ControlErrorKind::Internal:
      return IpcErrorKind::Internal;
    }
    return IpcErrorKind::Internal;
  }();
  return make(kind, std::move(error).payload());
}

std::string IpcError::display() const {
  const std::string& text = message();
  switch (kind()) {
  case IpcErrorKind::NotFound:
    return "peer not found";
  case IpcErrorKind::DaemonOffline:
    return "daemon offline: " + text;
  case IpcErrorKind::Startup:
    return "startup failed: " + text;
  case IpcErrorKind::Host:
    return "host: " + text;
  case IpcErrorKind::Internal:
    return "internal error: " + text;
  // Complete sentences from the daemon, shown bare.
  case IpcErrorKind::NotRunning:
  case IpcErrorKind::Conflict:
  case IpcErrorKind::Upstream:
  case IpcErrorKind::Invalid:
    return text;
  }
  return text;
}

std::string IpcError::to_json() const {
  return json::to_compact_text(*this);
}

} // namespace zel::ipc
