#include "zel/domain/usage.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using K = zel::domain::UsageReportKind;

ZEL_JSON_DEFINE(K, unit_enum<K>("UsageReportKind", "zel_domain::usage")
                       .doc("Which period report to compute.")
                       .rename_all(Rename::SnakeCase)
                       .variants(variant(K::Daily, "Daily"), variant(K::Weekly, "Weekly"),
                                 variant(K::Monthly, "Monthly"), variant(K::Blocks, "Blocks")))
