#include "zel/setup/statusline.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::setup;

ZEL_JSON_DEFINE(StatuslineVerdict,
                tagged_enum<Self>("StatuslineVerdict", "zel_setup::statusline")
                    .doc("Where the Claude Code statusLine stands relative to zel's integration.")
                    .tag("kind")
                    .rename_all(Rename::CamelCase)
                    .variants(struct_variant<StatuslineInstalled>("Installed",
                                                                  field("chained", &StatuslineInstalled::chained)),
                              struct_variant<StatuslineCustomPresent>(
                                  "CustomPresent", field("command", &StatuslineCustomPresent::command)),
                              unit_variant<StatuslineMissing>("Missing"),
                              unit_variant<StatuslineHostMissing>("HostMissing")))
