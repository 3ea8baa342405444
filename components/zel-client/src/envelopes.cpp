#include "zel/client/envelopes.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::client::ErrorResp,
                record<Self>("ErrorResp", "zel_client::wire")
                    .doc("The body of every failed daemon request.")
                    .fields(field("error", &Self::error).doc("The daemon's message, shown unchanged.")))

ZEL_JSON_DEFINE(
    zel::client::PingResp,
    record<Self>("PingResp", "zel_client::wire")
        .doc("The daemon's handshake reply.")
        .fields(field("version", &Self::version).doc("The daemon's version."),
                field("executable", &Self::executable).doc("The daemon's executable path.").defaulted(),
                field("update", &Self::update).doc("The daemon's update status.").defaulted(),
                field("wire", &Self::wire)
                    .doc("The daemon's wire version; 0 for a daemon before the handshake.")
                    .defaulted()))

ZEL_JSON_DEFINE(zel::client::OkResp,
                record<Self>("OkResp", "zel_client::wire").doc("A reply without a value.").fields())

ZEL_JSON_DEFINE(zel::client::LogConfigResp, record<Self>("LogConfigResp", "zel_client::wire")
                                                .doc("The daemon's log configuration.")
                                                .fields(field("config", &Self::config)))

ZEL_JSON_DEFINE(zel::client::LogTailResp, record<Self>("LogTailResp", "zel_client::wire")
                                              .doc("The tail of one of the daemon's logs.")
                                              .fields(field("tail", &Self::tail)))

ZEL_JSON_DEFINE(zel::client::AccountsResp, record<Self>("AccountsResp", "zel_client::wire")
                                               .doc("The configured accounts.")
                                               .fields(field("accounts", &Self::accounts)))

ZEL_JSON_DEFINE(zel::client::DeploymentStatusResp, record<Self>("DeploymentStatusResp", "zel_client::wire")
                                                       .doc("The service deployment the daemon talks to.")
                                                       .fields(field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::client::WhoamiResp, record<Self>("WhoamiResp", "zel_client::wire")
                                             .doc("The user an account authenticates as.")
                                             .fields(field("user", &Self::user)))

ZEL_JSON_DEFINE(zel::client::DiscoveredResp, record<Self>("DiscoveredResp", "zel_client::wire")
                                                 .doc("The daemon's local-network discovery view.")
                                                 .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::NotificationPreferencesResp,
                record<Self>("NotificationPreferencesResp", "zel_client::wire")
                    .doc("The stored notification preferences.")
                    .fields(field("preferences", &Self::preferences)))

ZEL_JSON_DEFINE(zel::client::ExperimentsResp, record<Self>("ExperimentsResp", "zel_client::wire")
                                                  .doc("Every experiment and its state.")
                                                  .fields(field("snapshot", &Self::snapshot)))

ZEL_JSON_DEFINE(zel::client::ExperimentResp, record<Self>("ExperimentResp", "zel_client::wire")
                                                 .doc("One experiment after a change.")
                                                 .fields(field("experiment", &Self::experiment)))

ZEL_JSON_DEFINE(zel::client::ReconcileResp, record<Self>("ReconcileResp", "zel_client::wire")
                                                .doc("The rows of a reconcile pass.")
                                                .fields(field("rows", &Self::rows)))

ZEL_JSON_DEFINE(zel::client::UpdateResp, record<Self>("UpdateResp", "zel_client::wire")
                                             .doc("The daemon's update status.")
                                             .fields(field("update", &Self::update)))

ZEL_JSON_DEFINE(zel::client::KickoffWorkResp, record<Self>("KickoffWorkResp", "zel_client::wire")
                                                  .doc("What starting work on an agent did.")
                                                  .fields(field("outcome", &Self::outcome)))

ZEL_JSON_DEFINE(zel::client::RuntimeProbeResp, record<Self>("RuntimeProbeResp", "zel_client::wire")
                                                   .doc("The result of trying a runtime template.")
                                                   .fields(field("result", &Self::result)))

namespace zel::client {

std::optional<ErrorResp> read_error_resp(std::string_view body) {
  auto read = json::from_text<ErrorResp>(body);
  if (!read) return std::nullopt;
  return std::move(*read);
}

} // namespace zel::client
