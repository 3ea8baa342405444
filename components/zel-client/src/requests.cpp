#include "zel/client/requests.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::client::LogsReq,
                record<Self>("LogsReq", "zel_client::wire")
                    .doc("Asks for a peer's log, once or followed.")
                    .fields(field("target", &Self::target), field("follow", &Self::follow)))

ZEL_JSON_DEFINE(zel::client::ProfileReq,
                record<Self>("ProfileReq", "zel_client::wire").doc("Names an account.").fields(field("profile", &Self::profile)))

ZEL_JSON_DEFINE(zel::client::TargetReq,
                record<Self>("TargetReq", "zel_client::wire").doc("Names a peer.").fields(field("target", &Self::target)))

ZEL_JSON_DEFINE(zel::client::KickoffWorkReq,
                record<Self>("KickoffWorkReq", "zel_client::wire")
                    .doc("Starts work on an agent.")
                    .fields(field("profile", &Self::profile), field("agent", &Self::agent),
                            field("message", &Self::message), field("artifact_ids", &Self::artifact_ids)))

ZEL_JSON_DEFINE(zel::client::TestRuntimeReq,
                record<Self>("TestRuntimeReq", "zel_client::wire")
                    .doc("Tries a runtime template without saving it.")
                    .fields(field("template", &Self::template_opts)))
