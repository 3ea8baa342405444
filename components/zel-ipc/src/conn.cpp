#include "zel/ipc/conn.hpp"

#include "json_text.hpp"

namespace zel::ipc {

std::string conn_status_json(const ConnStatus& status) {
  std::string out;
  if (std::holds_alternative<ConnOffline>(status)) return R"({"state":"Offline"})";
  if (std::holds_alternative<ConnConnecting>(status)) return R"({"state":"Connecting"})";
  const auto& online = std::get<ConnOnline>(status);
  out = R"({"state":"Online","version":)";
  append_json_string(out, online.version);
  out += ",\"wire\":" + std::to_string(online.wire);
  out += ",\"codex_disposition_tools\":";
  out += online.codex_disposition_tools ? "true" : "false";
  out += '}';
  return out;
}

boost::asio::awaitable<void> publish_conn_status(std::optional<ConnStatus>& last_published, ConnStatus status,
                                                 const ConnStatusSink& sink) {
  if (last_published && *last_published == status) co_return;
  last_published = status;
  co_await sink(std::move(status));
}

}  // namespace zel::ipc
