#pragma once
// The status of the desktop's link to the local daemon, as the page renders
// it. Its JSON form (tagged by "state") and type description come from its
// codec declaration (conn.cpp).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "zel/json/codec.hpp"

namespace zel::ipc {

struct ConnOffline {
  friend bool operator==(const ConnOffline&, const ConnOffline&) = default;
};
struct ConnConnecting {
  friend bool operator==(const ConnConnecting&, const ConnConnecting&) = default;
};
struct ConnOnline {
  std::string version;
  std::uint32_t wire = 0; // 0: the daemon predates the wire handshake
  bool codex_disposition_tools = false;
  friend bool operator==(const ConnOnline&, const ConnOnline&) = default;
};

// Variants in order: Offline, Connecting, Online.
struct ConnStatus : std::variant<ConnOffline, ConnConnecting, ConnOnline> {
  using variant::variant;
  friend bool operator==(const ConnStatus&, const ConnStatus&) = default;
};

using ConnStatusSink = std::function<boost::asio::awaitable<void>(ConnStatus)>;

// Passes a status on to the sink only when it differs from the last one
// published; the slot is updated before the sink runs.
boost::asio::awaitable<void> publish_conn_status(std::optional<ConnStatus>& last_published, ConnStatus status,
                                                 const ConnStatusSink& sink);

} // namespace zel::ipc

ZEL_JSON_DECLARE(zel::ipc::ConnStatus)
