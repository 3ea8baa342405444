#include "zel/domain/usage.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
bool empty_text(const std::string& s) {
  return s.empty();
}
} // namespace

ZEL_JSON_DEFINE(zel::domain::UsageReportKind,
                unit_enum<Self>("UsageReportKind", "zel_domain::usage")
                    .doc("Which period report to compute.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Daily, "Daily"), variant(Self::Weekly, "Weekly"),
                              variant(Self::Monthly, "Monthly"), variant(Self::Blocks, "Blocks")))

ZEL_JSON_DEFINE(
    zel::domain::ModelCost,
    record<Self>("ModelCost", "zel_domain::usage")
        .doc("Per-model usage within a report row or session.")
        .rename_all(Rename::CamelCase)
        .fields(field("provider", &Self::provider)
                    .doc("Usage provider that produced this model row (`claudecode`, `codex`, ...).\n"
                         "Empty on legacy rows; callers should treat it as the session/provider default.")
                    .defaulted()
                    .skip_if(empty_text, "String::is_empty"),
                field("model", &Self::model), field("input_tokens", &Self::input_tokens).describe_as(as_f64),
                field("output_tokens", &Self::output_tokens).describe_as(as_f64),
                field("cache_creation_tokens", &Self::cache_creation_tokens).describe_as(as_f64),
                field("cache_read_tokens", &Self::cache_read_tokens).describe_as(as_f64),
                field("cost", &Self::cost).doc("USD."),
                field("missing_pricing", &Self::missing_pricing)
                    .doc("No pricing found for this model — its cost may read 0, never hide it.")
                    .defaulted()))

ZEL_JSON_DEFINE(zel::domain::UsageRow,
                record<Self>("UsageRow", "zel_domain::usage")
                    .doc("One row of a daily / weekly / monthly report.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("period", &Self::period)
                                .doc("Grouping key: a date (`2026-06-11`), a week start date, or `2026-06`."),
                            field("archived", &Self::archived)
                                .doc("Some of this row came from zel's usage archive because the original\n"
                                     "logs were pruned (doc 28 P8). Never set on purely-live rows.")
                                .defaulted(),
                            field("input_tokens", &Self::input_tokens).describe_as(as_f64),
                            field("output_tokens", &Self::output_tokens).describe_as(as_f64),
                            field("cache_creation_tokens", &Self::cache_creation_tokens).describe_as(as_f64),
                            field("cache_read_tokens", &Self::cache_read_tokens).describe_as(as_f64),
                            field("total_cost", &Self::total_cost).doc("USD."),
                            field("models", &Self::models)))

ZEL_JSON_DEFINE(zel::domain::UsageTotals,
                record<Self>("UsageTotals", "zel_domain::usage")
                    .doc("Aggregate over a whole report.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("input_tokens", &Self::input_tokens).describe_as(as_f64),
                            field("output_tokens", &Self::output_tokens).describe_as(as_f64),
                            field("cache_creation_tokens", &Self::cache_creation_tokens).describe_as(as_f64),
                            field("cache_read_tokens", &Self::cache_read_tokens).describe_as(as_f64),
                            field("total_cost", &Self::total_cost).doc("USD.")))

ZEL_JSON_DEFINE(zel::domain::UsageReport,
                record<Self>("UsageReport", "zel_domain::usage")
                    .doc("A complete usage report. `rows` is filled for daily/weekly/monthly,\n"
                         "`blocks` for [`UsageReportKind::Blocks`]; `totals` always covers `rows`.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("rows", &Self::rows), field("blocks", &Self::blocks),
                            field("totals", &Self::totals)))
