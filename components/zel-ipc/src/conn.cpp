#include "zel/ipc/conn.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::ipc::ConnOnline;

ZEL_JSON_DEFINE(
    zel::ipc::ConnStatus,
    tagged_enum<Self>("ConnStatus", "zel_ipc::conn")
        .doc("The connection status the UI renders.")
        .tag("state")
        .variants(
            unit_variant<zel::ipc::ConnOffline>("Offline").doc(
                "No daemon reachable; the UI shows the \"start daemon\" panel."),
            unit_variant<zel::ipc::ConnConnecting>("Connecting").doc("A connection attempt is in flight."),
            struct_variant<ConnOnline>("Online", field("version", &ConnOnline::version),
                                       field("wire", &ConnOnline::wire)
                                           .doc("`0` means the daemon predates the wire handshake.")
                                           .defaulted(),
                                       field("codex_disposition_tools", &ConnOnline::codex_disposition_tools)
                                           .doc("True only when this daemon can report and act on Codex "
                                                "reply-tool thread capability.")
                                           .defaulted())
                .doc("Connected to a daemon reporting this version and capability level.")))

namespace zel::ipc {

boost::asio::awaitable<void> publish_conn_status(std::optional<ConnStatus>& last_published, ConnStatus status,
                                                 const ConnStatusSink& sink) {
  if (last_published && *last_published == status) co_return;
  last_published = status;
  co_await sink(std::move(status));
}

} // namespace zel::ipc
