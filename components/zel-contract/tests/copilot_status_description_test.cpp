// The Copilot status report's descriptions: every type of the report reaches the
// bindings once, with the shapes the front-end relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "description_shape.hpp"
#include "zel/contract/copilot_status.hpp"

namespace {

using namespace zel::json;
using namespace zel::test;

TEST(RecordDescription, CopilotStatusReportRegistersEveryTypeOnce) {
  using namespace zel::contract::copilot;
  TypeCollection tc;
  const auto& report = described<CopilotStatusReport>(tc, "zel_contract::copilot::CopilotStatusReport");
  EXPECT_EQ(report.doc,
            " Full JSON report emitted by `zel copilot status --json` and consumed by the desktop.");
  EXPECT_EQ(shape(report), (Lines{"copilot_cli: @zel_contract::copilot::CopilotCliStatus",
                                  "experimental: @zel_contract::copilot::CopilotExperimentalStatus default",
                                  "extension: @zel_contract::copilot::CopilotAssetStatus",
                                  "skill: @zel_contract::copilot::CopilotAssetStatus",
                                  "bridge: @zel_contract::copilot::CopilotBridgeReport"}));

  const std::vector<std::string> copilot_types = {
      "zel_contract::copilot::CopilotStatusReport",       "zel_contract::copilot::CopilotCliStatus",
      "zel_contract::copilot::CopilotExperimentalStatus", "zel_contract::copilot::CopilotAssetStatus",
      "zel_contract::copilot::CopilotBridgeReport",       "zel_contract::copilot::CopilotBridgeState",
      "zel_contract::copilot::CopilotBindingReport",      "zel_contract::copilot::CopilotBindingMatch"};
  for (const auto& p : copilot_types) {
    const NamedType* t = tc.find(p);
    ASSERT_NE(t, nullptr) << p;
    EXPECT_EQ(t->module_path, "zel_contract::copilot") << p;
    for (const auto& f : t->inner.fields)
      EXPECT_EQ(f.doc, "") << p << "." << f.key;
    for (const auto& v : t->inner.variants)
      EXPECT_EQ(v.doc, "") << p << "." << v.name;
  }
  for (const char* p : {"zel_domain::status::SessionBinding", "zel_domain::status::SessionPresence",
                        "zel_domain::peer::PeerState"})
    EXPECT_NE(tc.find(p), nullptr) << p;

  // Asking again registers nothing new; the shared asset type is held once.
  const auto before = tc.order();
  describe<CopilotStatusReport>(tc);
  EXPECT_EQ(tc.order(), before);
  EXPECT_EQ(std::count(before.begin(), before.end(), "zel_contract::copilot::CopilotAssetStatus"), 1);

  EXPECT_EQ(shape(*tc.find("zel_contract::copilot::CopilotCliStatus")),
            (Lines{"installed: bool", "remedy: String default"}));
  EXPECT_EQ(
      shape(*tc.find("zel_contract::copilot::CopilotExperimentalStatus")),
      (Lines{"enabled: bool", "path: String default", "error: String default", "remedy: String default"}));
  EXPECT_EQ(shape(*tc.find("zel_contract::copilot::CopilotAssetStatus")),
            (Lines{"installed: bool", "path: String default", "version: String default",
                   "expected_version: String default", "stale: bool", "remedy: String default"}));
  EXPECT_EQ(shape(*tc.find("zel_contract::copilot::CopilotBridgeReport")),
            (Lines{"ok: bool", "provider: String default", "session_id: String default",
                   "state: @zel_contract::copilot::CopilotBridgeState default",
                   "generation: f64 default type_override", "pending_deliveries: f64 default type_override",
                   "last_error: String default", "detail: String default", "error: String default",
                   "remedy: String default",
                   "binding: Option<@zel_contract::copilot::CopilotBindingReport> default"}));
  const NamedType& state = *tc.find("zel_contract::copilot::CopilotBridgeState");
  EXPECT_EQ(state.doc, " Status values for the CLI/desktop setup report. This wraps live bridge states\n"
                       " plus local preflight failures such as an unreachable daemon.");
  EXPECT_EQ(shape(state),
            (Lines{"Disconnected", "ConnectedIdle", "ConnectedPending", "Error", "DaemonUnavailable",
                   "Unknown", "# rename_all_serialize=snake_case rename_all_deserialize=snake_case"}));
  EXPECT_EQ(shape(*tc.find("zel_contract::copilot::CopilotBindingReport")),
            (Lines{"Single (@zel_contract::copilot::CopilotBindingMatch)",
                   "Ambiguous {ambiguous: bool} {matches: List<@zel_contract::copilot::CopilotBindingMatch>}",
                   "# untagged"}));
  EXPECT_EQ(shape(*tc.find("zel_contract::copilot::CopilotBindingMatch")),
            (Lines{"profile: String", "scope: String", "handle: String", "host_session: String",
                   "room: String", "provider: String", "binding: @zel_domain::status::SessionBinding",
                   "presence: @zel_domain::status::SessionPresence", "running: bool",
                   "state: @zel_domain::peer::PeerState", "warning: String"}));
}

} // namespace
