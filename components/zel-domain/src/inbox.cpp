#include "zel/domain/inbox.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::AcceptedQuestionReply,
    record<Self>("AcceptedQuestionReply", "zel_domain::roommsg")
        .doc("An opaque manager-accepted room-question reply identity.")
        .fields(field("account_instance", &Self::account_instance)
                    .doc("Stable encrypted-cache namespace for the authenticated account.")
                    .defaulted(),
                field("peer_key", &Self::peer_key).doc("Stable `profile/scope` key for the asking runtime."),
                field("room", &Self::room).doc("Room where the manager accepted the reply."),
                field("question_instance", &Self::question_instance)
                    .doc("Manager-minted token embedded in the matching question-post envelope."),
                field("asking_agent_id", &Self::asking_agent_id).doc("Stable Orvo identity of the asking agent."),
                field("group_id", &Self::group_id).doc("Manager-owned question group identifier."),
                field("group_revision", &Self::group_revision)
                    .doc("Manager-owned revision for the question group.")
                    .describe_as(zel::domain::detail::number),
                field("answer_code", &Self::answer_code).doc("Correlation code that selected this reply."),
                field("message_id", &Self::message_id).doc("The exact accepted room-message identifier."),
                field("accepted_at", &Self::accepted_at)
                    .doc("Epoch milliseconds when the manager accepted the reply.")
                    .describe_as(zel::domain::detail::number),
                field("projection_revision", &Self::projection_revision)
                    .doc("Account-scoped monotonic ordering token for the reply projection.")
                    .describe_as(zel::domain::detail::number)))
