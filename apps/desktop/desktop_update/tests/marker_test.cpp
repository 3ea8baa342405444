#include "zel/desktop/desktop_update/marker.hpp"

#include "update_fixture.hpp"

namespace zel::desktop_update {
namespace {

namespace fs = std::filesystem;

using Marker = testing::UpdateHome;

std::string read_error(std::string_view text) {
  auto record = parse_update_transaction(text);
  return record ? std::string("read") : marker_error_text(record.error());
}

TEST_F(Marker, WritesTheDocumentAndReadsItBack) {
  auto record = new_update_transaction("0.5.0", DesktopUpdateSurface::Full, DesktopUpdateRing::Beta,
                                       RecoveryAction::RestartUnsupervisedDaemon);
  record.created_at = 1765843200000;
  ASSERT_TRUE(write_update_transaction_marker(config_dir, record));
  EXPECT_EQ(read_file(config_dir / kMarkerFileName),
            "{\n  \"schema_version\": 1,\n  \"target_version\": \"0.5.0\",\n  \"surface\": \"full\",\n"
            "  \"ring\": \"beta\",\n  \"state\": {\n    \"state\": \"snapshot\",\n"
            "    \"recovery\": \"restartUnsupervisedDaemon\"\n  },\n  \"created_at\": 1765843200000\n}");
  auto back = read_update_transaction_file(config_dir);
  ASSERT_TRUE(back && *back);
  EXPECT_EQ((*back)->target_version, "0.5.0");
  EXPECT_EQ((*back)->state.recovery(), RecoveryAction::RestartUnsupervisedDaemon);

  // Only the allowed moves; a refused one writes nothing.
  auto moved = advance_to_apply_started(record, config_dir);
  EXPECT_EQ(moved.error(), "invalid updater transaction transition: snapshot -> applyStarted");
  EXPECT_EQ(record.state.phase, TransactionPhase::Snapshot);
  ASSERT_TRUE(advance_update_transaction(record, config_dir, {TransactionPhase::Snapshot},
                                         TransactionPhase::ServiceSuspensionPending, RecoveryAction::None));
  EXPECT_EQ(record.state.recovery(), RecoveryAction::RestoreService);
  EXPECT_EQ(read_file(config_dir / kMarkerFileName).find("recovery"), std::string::npos);

  ASSERT_TRUE(clear_update_transaction_marker(config_dir));
  ASSERT_TRUE(clear_update_transaction_marker(config_dir));
  EXPECT_EQ(read_update_transaction_file(config_dir).value(), std::nullopt);
}

TEST_F(Marker, EveryMarkerForm) {
  const std::string body =
      R"("target_version":"0.5.0","surface":"full","ring":"stable","created_at":5,"state":)";
  const std::pair<std::string, std::string> cases[] = {
      {"", "updater transaction marker is corrupt: "},
      {"not json", "updater transaction marker is corrupt: "},
      {R"({"schema_version":2})", "updater transaction schema 2 is not supported (expected 1)"},
      {R"({"schema_version":0})", "updater transaction schema 0 is not supported (expected 1)"},
      {R"({"schema_version":-1})",
       "updater transaction marker is corrupt: schema_version must be an unsigned integer"},
      {R"({"schema_version":1.5})",
       "updater transaction marker is corrupt: schema_version must be an unsigned integer"},
      {R"({"schema_version":"1"})",
       "updater transaction marker is corrupt: schema_version must be an unsigned integer"},
      {"{" + body + R"({"state":"snapshot","recovery":"none"}})", "read"},
      {R"({"schema_version":1,"extra":0,)" + body + R"({"state":"snapshot","recovery":"none"}})",
       "updater transaction marker is corrupt: unknown field `extra`"},
      {"{" + body + R"({"state":"applyStarted"}})",
       "updater transaction marker is corrupt: unknown field `state`"},
      {R"({"schema_version":1,)" + body + R"({"state":"applyStarted"}})",
       "updater transaction marker is corrupt: missing field `recovery`"},
      {R"({"schema_version":1,)" + body + R"({"state":"applyStarted","recovery":"none","recovery":"none"}})",
       "updater transaction marker is corrupt: duplicate field `recovery`"},
      {"{" + body + R"({"state":"serviceSuspensionPending","recovery":"none","x":1}})", "read"},
      {"{" + body + R"({"recovery":"none","state":"serviceSuspensionPending","recovery":7}})", "read"},
      {"{" + body + R"({"state":"handoffComplete","recovery":{"reloadAppOwnedService":null}}})", "read"},
      {R"({"schema_version":1,)" + body +
           R"({"state":"handoffComplete","recovery":{"reloadAppOwnedService":1}}})",
       "updater transaction marker is corrupt: invalid type: integer `1`, expected unit variant"},
      {R"({"schema_version":1,)" + body + R"({"state":"handoffComplete","recovery":"later"}})",
       "updater transaction marker is corrupt: unknown variant `later`, expected one of `none`, "
       "`restartUnsupervisedDaemon`, `restoreService` or `reloadAppOwnedService`"},
      {R"({"schema_version":1,"created_at":18446744073709551616)", "updater transaction marker is corrupt: "},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_TRUE(read_error(text).starts_with(expected)) << text << "\n" << read_error(text);

  auto pending =
      parse_update_transaction("{" + body + R"({"state":"serviceSuspensionPending","recovery":"none"}})");
  EXPECT_EQ(pending->state.recovery(), RecoveryAction::RestoreService);
}

TEST_F(Marker, LegacyMarkersAreConvertedAndRewrittenOnAdvance) {
  auto legacy = [](std::string phase, std::string supervisor, bool running, bool suspended) {
    return R"({"target_version":"0.4.0","surface":"full","ring":"beta","phase":")" + phase +
           R"(","supervisor":")" + supervisor + R"(","daemon_was_running":)" + (running ? "true" : "false") +
           R"(,"service_was_suspended":)" + (suspended ? "true" : "false") + R"(,"created_at":1})";
  };
  struct Case {
    std::string text;
    TransactionPhase phase;
    RecoveryAction recovery;
  };
  const Case cases[] = {
      {legacy("snapshot", "None", true, true), TransactionPhase::ServiceSuspensionPending,
       RecoveryAction::RestoreService},
      {legacy("applyStarted", "None", false, true), TransactionPhase::ApplyStarted,
       RecoveryAction::RestoreService},
      {legacy("handoffComplete", "AppOwned", false, false), TransactionPhase::HandoffComplete,
       RecoveryAction::ReloadAppOwnedService},
      {legacy("snapshot", "Foreign", true, false), TransactionPhase::Snapshot, RecoveryAction::None},
      {legacy("postApplyFailed", "None", true, false), TransactionPhase::PostApplyFailed,
       RecoveryAction::RestartUnsupervisedDaemon},
  };
  for (const auto& c : cases) {
    auto record = parse_update_transaction(c.text);
    ASSERT_TRUE(record) << c.text;
    EXPECT_EQ(record->state.phase, c.phase) << c.text;
    EXPECT_EQ(record->state.recovery(), c.recovery) << c.text;
  }
  EXPECT_EQ(read_error(R"({"target_version":"0.4.0"})"),
            "updater transaction marker is corrupt: missing field `surface`");

  write_file(config_dir / kMarkerFileName, legacy("handoffComplete", "None", true, false));
  auto record = read_update_transaction_file(config_dir);
  ASSERT_TRUE(record && *record);
  ASSERT_TRUE(advance_to_apply_started(**record, config_dir));
  EXPECT_TRUE(read_file(config_dir / kMarkerFileName).starts_with("{\n  \"schema_version\": 1,"));
  EXPECT_EQ((*read_update_transaction_file(config_dir))->state.phase, TransactionPhase::ApplyStarted);
}

TEST_F(Marker, AMarkerThatCannotBeReadIsReportedAndKept) {
  fs::create_directories(config_dir / kMarkerFileName / "inside");
  auto read = read_update_transaction_file(config_dir);
  ASSERT_FALSE(read);
  EXPECT_TRUE(marker_error_text(read.error()).starts_with("updater transaction marker is unreadable: "));
  EXPECT_TRUE(clear_update_transaction_marker(config_dir)
                  .error()
                  .starts_with("could not clear updater transaction marker: "));
}

} // namespace
} // namespace zel::desktop_update
