#include "zel/domain/operator_briefing.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::detail::number;

namespace {
constexpr std::string_view kPickedAt =
    "Pick time, epoch milliseconds. The 64-bit integer is presented to the\n"
    "front-end as a double-precision number.";
}

ZEL_JSON_DEFINE(zel::domain::OperatorBriefing,
                record<Self>("OperatorBriefing", "zel_domain::host_session")
                    .doc("Write payload for the operator-briefing command. Present = set all three\n"
                         "runtime fields together (content captured at pick time, its source filename,\n"
                         "and the picked-at epoch ms). The command wraps this in `Option`; `None`\n"
                         "clears the briefing.")
                    .fields(field("content", &Self::content)
                                .doc("Resolved briefing text (already size-checked by the read command)."),
                            field("source", &Self::source).doc("Source filename, for display only."),
                            field("picked_at", &Self::picked_at).doc(kPickedAt).describe_as(number)))

ZEL_JSON_DEFINE(
    zel::domain::OperatorBriefingView,
    record<Self>("OperatorBriefingView", "zel_domain::host_session")
        .doc("Display-only read-back of a runtime's operator briefing. The content itself\n"
             "is never returned to the GUI \u2014 only the source filename, picked-at, and\n"
             "whether a briefing is set. Keeps the briefing text out of the WebView.")
        .fields(
            field("source", &Self::source).doc("Source filename of the current briefing, if any."),
            field("picked_at", &Self::picked_at).doc(kPickedAt).describe_as(number),
            field("has_content", &Self::has_content).doc("Whether a non-empty briefing is currently set.")))

ZEL_JSON_DEFINE(
    zel::domain::OperatorBriefingFile,
    record<Self>("OperatorBriefingFile", "zel_domain::host_session")
        .doc("Result of reading a picked briefing file: the resolved content and its\n"
             "filename. The read command size-checks the content before returning it.")
        .fields(field("content", &Self::content)
                    .doc("Resolved file content (already validated against the size cap)."),
                field("filename", &Self::filename).doc("Source filename (the final path component).")))
