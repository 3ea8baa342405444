#include "zel/domain/result.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::domain::SendResult,
                record<Self>("SendResult", "zel_domain::result")
                    .doc("Outcome of an outbound send/reply. `warnings` are non-fatal notes (skipped\n"
                         "mentions, a post-reply ack failure) the CLI prints to stderr and the UI shows\n"
                         "as a toast.")
                    .fields(field("message_id", &Self::message_id).doc("The new message id."),
                            field("warnings", &Self::warnings).doc("Non-fatal warnings.")))
