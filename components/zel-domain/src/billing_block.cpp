#include "zel/domain/usage.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::domain::UsageBurnRate,
                record<Self>("UsageBurnRate", "zel_domain::usage")
                    .doc("Tokens-per-minute / cost-per-hour over a block's active span.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("tokens_per_minute", &Self::tokens_per_minute),
                            field("cost_per_hour", &Self::cost_per_hour)))

ZEL_JSON_DEFINE(zel::domain::UsageProjection,
                record<Self>("UsageProjection", "zel_domain::usage")
                    .doc("Projected end-of-block totals for the active block.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("total_tokens", &Self::total_tokens).describe_as(as_f64),
                            field("total_cost", &Self::total_cost).doc("USD."),
                            field("remaining_minutes", &Self::remaining_minutes).describe_as(as_f64)))

// The optional members have no default: the array form needs all 13 elements.
ZEL_JSON_DEFINE(zel::domain::BillingBlock,
                record<Self>("BillingBlock", "zel_domain::usage")
                    .doc("One 5-hour (by default) billing block.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("start_ms", &Self::start_ms)
                                .doc("Block start, epoch milliseconds (floored to the hour).")
                                .describe_as(as_f64),
                            field("end_ms", &Self::end_ms)
                                .doc("Block end (start + block length), epoch milliseconds.")
                                .describe_as(as_f64),
                            field("actual_end_ms", &Self::actual_end_ms)
                                .doc("Timestamp of the last entry in the block, epoch milliseconds.")
                                .describe_as(as_nullable_f64),
                            field("is_active", &Self::is_active),
                            field("is_gap", &Self::is_gap)
                                .doc("Synthetic block covering a gap longer than the block length."),
                            field("input_tokens", &Self::input_tokens).describe_as(as_f64),
                            field("output_tokens", &Self::output_tokens).describe_as(as_f64),
                            field("cache_creation_tokens", &Self::cache_creation_tokens).describe_as(as_f64),
                            field("cache_read_tokens", &Self::cache_read_tokens).describe_as(as_f64),
                            field("total_cost", &Self::total_cost).doc("USD."),
                            field("models", &Self::models), field("burn_rate", &Self::burn_rate),
                            field("projection", &Self::projection)))
