#include "zel/domain/message.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

using zel::domain::detail::number;

ZEL_JSON_DEFINE(
    zel::domain::Message,
    record<Self>("Message", "zel_domain::message")
        .doc("One inbound chat message destined for a peer's queue.")
        .fields(
            field("chat_id", &Self::chat_id).doc("Room the message belongs to (the reply target)."),
            field("message_id", &Self::message_id).doc("Orvo message id (the thread-back for reply/ack)."),
            field("sender_id", &Self::sender_id).doc("Sender's Orvo identity UUID (User or Agent)."),
            field("sender_name", &Self::sender_name).doc("Sender's display name.").defaulted(),
            field("sender_handle", &Self::sender_handle)
                .doc("Sender's resolved `owner/handle` (empty if unresolved).")
                .defaulted(),
            field("sender_type", &Self::sender_type).doc("Sender type (`Agent` / `User`).").defaulted(),
            field("content", &Self::content)
                .doc("Message body, mentions already rewritten to `@owner/handle`."),
            field("enqueued_at", &Self::enqueued_at)
                .doc("When the core enqueued it (unix epoch milliseconds, UTC).")
                .defaulted()
                .describe_as(number),
            field("addressed_to_user", &Self::addressed_to_user)
                .doc("Whether this message mentions the human account owner (the user) rather\n"
                     "than only agents. The adapter auto-marks agent-targeted messages\n"
                     "`processed`; user-addressed ones stay for a manual ack.")
                .defaulted()))
