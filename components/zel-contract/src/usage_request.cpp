#include "zel/contract/usage_request.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::contract::UsageReportRequest,
                record<Self>("UsageReportRequest", "zel_contract")
                    .doc("Parameters for [`Control::usage_report`]. Bounds are inclusive\n"
                         "`YYYY-MM-DD` (or `YYYYMMDD`) dates.")
                    .fields(field("kind", &Self::kind),
                            field("since", &Self::since).defaulted().skip_if_none(),
                            field("until", &Self::until).defaulted().skip_if_none()))

ZEL_JSON_DEFINE(zel::contract::UsageSessionsRequest,
                record<Self>("UsageSessionsRequest", "zel_contract")
                    .doc("Parameters for [`Control::usage_sessions`]. `agent` is a user **selector** —\n"
                         "an exact Orvo `agent_id`, an exact `profile/scope` peer id, a bare scope, or a\n"
                         "handle — resolved to **one stable identity** (against current peers and the\n"
                         "session ledger) before filtering; a selector naming more than one identity is\n"
                         "a `Conflict` error, never a silent same-name/handle merge (doc 35 T1/T10). It\n"
                         "is a selector, not an internal join key. `session_id` filters to one session\n"
                         "UUID. Bounds as in [`UsageReportRequest`].")
                    .fields(field("since", &Self::since).defaulted().skip_if_none(),
                            field("until", &Self::until).defaulted().skip_if_none(),
                            field("agent", &Self::agent).defaulted().skip_if_none(),
                            field("session_id", &Self::session_id).defaulted().skip_if_none()))
