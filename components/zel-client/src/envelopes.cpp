#include "zel/client/envelopes.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::client::ErrorResp,
                record<Self>("ErrorResp", "zel_client::wire")
                    .doc("The body of every failed daemon request.")
                    .fields(field("error", &Self::error).doc("The daemon's message, shown unchanged.")))

ZEL_JSON_DEFINE(zel::client::PingResp,
                record<Self>("PingResp", "zel_client::wire")
                    .doc("The daemon's handshake reply.")
                    .fields(field("version", &Self::version).doc("The daemon's version."),
                            field("executable", &Self::executable).doc("The daemon's executable path.").defaulted(),
                            field("update", &Self::update).doc("The daemon's update status.").defaulted(),
                            field("wire", &Self::wire)
                                .doc("The daemon's wire version; 0 for a daemon before the handshake.")
                                .defaulted()))

ZEL_JSON_DEFINE(zel::client::OkResp, record<Self>("OkResp", "zel_client::wire").doc("A reply without a value.").fields())

namespace zel::client {

std::optional<ErrorResp> read_error_resp(std::string_view body) {
  auto read = json::from_text<ErrorResp>(body);
  if (!read) return std::nullopt;
  return std::move(*read);
}

}  // namespace zel::client
