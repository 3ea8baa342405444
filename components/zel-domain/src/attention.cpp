#include "zel/domain/attention.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::detail::number;

ZEL_JSON_DEFINE(zel::domain::AttentionCandidate,
                record<Self>("AttentionCandidate", "zel_domain::attention")
                    .fields(field("profile", &Self::profile),
                            field("account_instance", &Self::account_instance),
                            field("chat_id", &Self::chat_id), field("message_id", &Self::message_id),
                            field("sender_name", &Self::sender_name), field("excerpt", &Self::excerpt),
                            field("mutation_sequence", &Self::mutation_sequence).describe_as(number)))

ZEL_JSON_DEFINE(zel::domain::DirectMentionAttention,
                record<Self>("DirectMentionAttention", "zel_domain::attention")
                    .fields(field("message", &Self::message),
                            field("mutation_sequence", &Self::mutation_sequence).describe_as(number)))

ZEL_JSON_DEFINE(zel::domain::AttentionResolution,
                unit_enum<Self>("AttentionResolution", "zel_domain::attention")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Seen, "Seen"), variant(Self::Dismissed, "Dismissed"),
                              variant(Self::Deleted, "Deleted"),
                              variant(Self::MentionRemoved, "MentionRemoved")))

ZEL_JSON_DEFINE(
    zel::domain::RoomViewportEvidence,
    record<Self>("RoomViewportEvidence", "zel_domain::attention")
        .fields(field("chat_id", &Self::chat_id), field("visible_message_ids", &Self::visible_message_ids),
                field("applied_mutation_sequence", &Self::applied_mutation_sequence).describe_as(number)))

ZEL_JSON_DEFINE(zel::domain::WindowAttentionSnapshot,
                record<Self>("WindowAttentionSnapshot", "zel_domain::attention")
                    .fields(field("profile", &Self::profile),
                            field("account_instance", &Self::account_instance),
                            field("focused", &Self::focused),
                            field("observed_at_micros", &Self::observed_at_micros).describe_as(number),
                            field("renderer_epoch", &Self::renderer_epoch).describe_as(number),
                            field("report_revision", &Self::report_revision).describe_as(number),
                            field("rooms", &Self::rooms)))

ZEL_JSON_DEFINE(zel::domain::TaskNotificationMode,
                unit_enum<Self>("TaskNotificationMode", "zel_domain::attention")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Off, "Off"), variant(Self::CompletedOnly, "CompletedOnly"),
                              variant(Self::StartedAndCompleted, "StartedAndCompleted")))

ZEL_JSON_DEFINE(zel::domain::NotificationPreferences,
                record<Self>("NotificationPreferences", "zel_domain::attention")
                    .fields(field("version", &Self::version),
                            field("direct_mentions", &Self::direct_mentions),
                            field("human_requests", &Self::human_requests),
                            field("task_updates", &Self::task_updates)))
