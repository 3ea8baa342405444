#include "zel/domain/inbox.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::AcceptedQuestionReply,
    record<Self>("AcceptedQuestionReply", "zel_domain::roommsg")
        .doc("An opaque manager-accepted room-question reply identity.")
        .fields(
            field("account_instance", &Self::account_instance)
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

ZEL_JSON_DEFINE(
    zel::domain::InboxPermission,
    record<Self>("InboxPermission", "zel_domain::roommsg")
        .doc("Bounded combined Inbox projection.")
        .fields(field("peer_key", &Self::peer_key)
                    .doc("Stable `profile/scope` key for the runtime that raised the request."),
                field("record", &Self::record).doc("Compact permission lifecycle projection for the Inbox.")))

ZEL_JSON_DEFINE(
    zel::domain::InboxSnapshot,
    record<Self>("InboxSnapshot", "zel_domain::roommsg")
        .doc("Bounded combined Inbox projection.")
        .fields(field("account_instance", &Self::account_instance).defaulted(),
                field("account_generation", &Self::account_generation)
                    .defaulted()
                    .describe_as(zel::domain::detail::number),
                field("direct_mentions", &Self::direct_mentions).defaulted(),
                field("attention_overflow_count", &Self::attention_overflow_count).defaulted(),
                field("attention_truncated_count", &Self::attention_truncated_count).defaulted(),
                field("mentions", &Self::mentions)
                    .doc("Legacy pre-attention projection. Wire version 4 producers leave this empty."),
                field("open_questions_by_task", &Self::open_questions_by_task),
                field("accepted_question_replies", &Self::accepted_question_replies)
                    .doc("Opaque accepted reply identities. The timeline owns their display content.")
                    .defaulted(),
                field("accepted_question_replies_revision", &Self::accepted_question_replies_revision)
                    .doc("Monotonic high-water mark for the accepted-reply projection.")
                    .defaulted()
                    .describe_as(zel::domain::detail::number),
                field("pending_permissions", &Self::pending_permissions).defaulted(),
                field("read_ids", &Self::read_ids), field("done_ids", &Self::done_ids),
                field("recovery", &Self::recovery)))
