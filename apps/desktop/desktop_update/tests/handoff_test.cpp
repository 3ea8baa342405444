#include "zel/desktop/desktop_update/handoff.hpp"
#include "zel/desktop/desktop_update/recovery.hpp"

#include "update_fixture.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"

namespace zel::desktop_update {
namespace {

namespace fs = std::filesystem;
using Handoff = testing::UpdateHome;
using K = HandoffAction::Kind;

TEST(HandoffDecision, OneActionPerSituation) {
  using P = DesktopPackageKind;
  using D = DaemonPresence;
  using U = InstallUnitRelation;
  using S = SupervisorClass;
  struct Case {
    HandoffInspection in;
    std::string action;
  };
  const Case cases[] = {
      {{P::LinuxAppImage, D::Identified, U::Inside, S::Foreign}, "Blocked(ForeignSupervisor)"},
      {{P::Windows, D::Absent, U::Unknown, S::Unknown}, "Blocked(HandoffFailed)"},
      {{P::Windows, D::Absent, U::Unknown, S::AppOwned}, "SuspendServiceAndStop"},
      {{P::Windows, D::Absent, U::Unknown, S::None}, "Ready"},
      {{P::Windows, D::Identified, U::Outside, S::None}, "WarnSharedDaemon"},
      {{P::Windows, D::Uninspectable, U::Unknown, S::None}, "StopDaemonRequired"},
      {{P::Macos, D::Identified, U::Inside, S::AppOwned}, "Supervised"},
      {{P::LinuxAppImage, D::Absent, U::Unknown, S::AppOwned}, "Blocked(Unsupported)"},
      {{P::LinuxAppImage, D::Absent, U::Unknown, S::None}, "Ready"},
      {{P::LinuxAppImage, D::Uninspectable, U::Unknown, S::None}, "StopDaemon"},
      {{P::LinuxAppImage, D::Identified, U::Outside, S::None}, "WarnSharedDaemon"},
      {{P::LinuxAppImage, D::Identified, U::Unknown, S::None}, "StopDaemon"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(action_name(handoff_verdict_code(c.in)), c.action) << c.action;
  EXPECT_EQ(handoff_block_error({K::Blocked, DesktopUpdateErrorCode::ForeignSupervisor})->message,
            "A foreign daemon supervisor owns the zel socket. Run `zel daemon uninstall` from that install "
            "or switch "
            "the daemon to the app.");
  EXPECT_EQ(snapshot_recovery({P::LinuxAppImage, D::Uninspectable, U::Unknown, S::None}),
            RecoveryAction::RestartUnsupervisedDaemon);
  EXPECT_EQ(snapshot_recovery({P::LinuxAppImage, D::Absent, U::Unknown, S::None}), RecoveryAction::None);
}

TEST_F(Handoff, StopsTheAppsDaemonAndRestoresItFromTheMarker) {
  ASSERT_TRUE(desktop::spawn_bundled_daemon(config_dir, endpoint, host().supervision, host().waits));
  const auto inspection =
      inspect_update_handoff(DesktopPackageKind::LinuxAppImage, config_dir, endpoint, host());
  EXPECT_EQ(inspection.daemon, DaemonPresence::Identified);
  EXPECT_EQ(inspection.supervisor, SupervisorClass::None);
  const HandoffAction action = handoff_verdict_code(inspection);
  EXPECT_EQ(action.kind, K::StopDaemon);
  EXPECT_TRUE(std::holds_alternative<handoff::Warned>(prepare_desktop_update(config_dir, endpoint, host())));

  auto marker = new_update_transaction("0.5.0", DesktopUpdateSurface::Full, DesktopUpdateRing::Stable,
                                       snapshot_recovery(inspection));
  ASSERT_TRUE(write_update_transaction_marker(config_dir, marker));
  ASSERT_TRUE(apply_daemon_stop_outcome(config_dir, endpoint, action, marker, host()));
  EXPECT_TRUE(logged("desktop update daemon stop outcome outcome=Stopped"));
  EXPECT_EQ(desktop::daemon_endpoint_reachable(endpoint), desktop::EndpointPresence::Absent);
  auto on_disk = read_update_transaction_file(config_dir);
  EXPECT_EQ((*on_disk)->state.phase, TransactionPhase::HandoffComplete);
  EXPECT_EQ((*on_disk)->state.recovery(), RecoveryAction::RestartUnsupervisedDaemon);

  // The next start restores the daemon and removes the marker.
  auto verdict = recover_desktop_update(config_dir, endpoint, host());
  EXPECT_EQ(verdict_text(verdict), R"(PreApplyRestored { target_version: "0.5.0" })");
  EXPECT_TRUE(std::holds_alternative<desktop::DaemonIdentity>(desktop::ping_daemon(endpoint, host().waits)));
  EXPECT_EQ(read_update_transaction_file(config_dir).value(), std::nullopt);
  EXPECT_EQ(verdict_text(recover_desktop_update(config_dir, endpoint, host())), "NoTransaction");
}

TEST_F(Handoff, AFailedRestoreKeepsTheMarkerAndBlocksStartup) {
  auto marker = new_update_transaction("0.5.0", DesktopUpdateSurface::Full, DesktopUpdateRing::Stable,
                                       RecoveryAction::RestartUnsupervisedDaemon);
  marker.state.phase = TransactionPhase::HandoffComplete;
  ASSERT_TRUE(write_update_transaction_marker(config_dir, marker));
  fs::remove(side / "zeld");
  auto h = host();
  h.supervision.side_program_dir = root / "nowhere";
  auto verdict = recover_desktop_update(config_dir, endpoint, h);
  ASSERT_TRUE(std::holds_alternative<verdict::Failed>(verdict)) << verdict_text(verdict);
  EXPECT_TRUE(
      std::get<verdict::Failed>(verdict).message.starts_with("desktop update pre-apply recovery failed: "));
  EXPECT_TRUE(verdict_blocks_startup(verdict));
  EXPECT_TRUE(
      logged("ERROR zel_desktop::desktop_update::recovery: desktop update transaction recovery failed"));
  EXPECT_TRUE(fs::exists(config_dir / kMarkerFileName));
}

TEST_F(Handoff, RecoveryFromEveryMarkerState) {
  struct Case {
    std::string target;
    TransactionPhase phase;
    std::string verdict;
    bool marker_stays;
    RecoveryAction recovery = RecoveryAction::None;
    std::string zel = "#!/bin/sh\n"; // the `zel` that restores the background service
  };
  // Something takes the marker's place while the service is being restored.
  const std::string marker = (config_dir / kMarkerFileName).string();
  const std::string zel_holding_the_marker =
      "#!/bin/sh\nrm '" + marker + "' && mkdir -p '" + marker + "/held'\n";
  const Case cases[] = {
      {"0.4.0", TransactionPhase::ApplyStarted, R"(AppliedRecoveryCompleted { target_version: "0.4.0" })",
       false},
      {"0.3.9", TransactionPhase::ApplyStarted, R"(AppliedRecoveryCompleted { target_version: "0.3.9" })",
       false},
      {"0.10.0", TransactionPhase::ApplyStarted,
       R"(PostApplyFailureRecorded { target_version: "0.10.0", current_version: "0.4.0" })", true},
      {"nightly build", TransactionPhase::ApplyStarted,
       R"(PostApplyFailureRecorded { target_version: "nightly build", current_version: "0.4.0" })", true},
      {"0.5.0", TransactionPhase::PostApplyFailed, R"(ManualRecoveryRequired { target_version: "0.5.0" })",
       true},
      {"0.5.0", TransactionPhase::Snapshot, R"(PreApplyRestored { target_version: "0.5.0" })", false},
      {"0.5.0", TransactionPhase::Snapshot,
       R"(Failed { target_version: "0.5.0", message: "desktop update recovery could not clear marker: could not )"
       R"x(clear updater transaction marker: Directory not empty (os error 39)" })x",
       true, RecoveryAction::RestoreService, zel_holding_the_marker},
  };
  for (const auto& c : cases) {
    write_file(side / "zel", c.zel, fs::perms::owner_all);
    auto written =
        new_update_transaction(c.target, DesktopUpdateSurface::Full, DesktopUpdateRing::Stable, c.recovery);
    written.state.phase = c.phase;
    ASSERT_TRUE(write_update_transaction_marker(config_dir, written));
    EXPECT_EQ(verdict_text(recover_desktop_update(config_dir, endpoint, host())), c.verdict);
    EXPECT_EQ(fs::exists(config_dir / kMarkerFileName), c.marker_stays) << c.verdict;
    if (c.phase == TransactionPhase::ApplyStarted && c.marker_stays) {
      EXPECT_TRUE(verdict_text(recover_desktop_update(config_dir, endpoint, host()))
                      .starts_with("ManualRecoveryRequired"));
    }
    fs::remove_all(config_dir / kMarkerFileName);
  }
  write_file(config_dir / kMarkerFileName, R"({"schema_version": 2})");
  auto blocked = recover_desktop_update(config_dir, endpoint, host());
  EXPECT_TRUE(verdict_blocks_startup(blocked));
  EXPECT_TRUE(logged(
      "desktop update transaction recovery blocked error=updater transaction schema 2 is not supported "
      "(expected 1)"));
  EXPECT_EQ(read_file(config_dir / kMarkerFileName), R"({"schema_version": 2})");
}

} // namespace
} // namespace zel::desktop_update
