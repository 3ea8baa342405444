#include "zel/domain/attention.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::domain::AttentionCandidate,
                record<Self>("AttentionCandidate", "zel_domain::attention")
                    .fields(field("profile", &Self::profile), field("account_instance", &Self::account_instance),
                            field("chat_id", &Self::chat_id), field("message_id", &Self::message_id),
                            field("sender_name", &Self::sender_name), field("excerpt", &Self::excerpt),
                            field("mutation_sequence", &Self::mutation_sequence)))
