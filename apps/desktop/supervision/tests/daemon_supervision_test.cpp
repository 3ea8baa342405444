// Supervision against the stand-in daemon as a real, detached process.
#include <chrono>
#include <csignal>
#include <thread>

#include "supervision_fixture.hpp"
#include "zel/desktop/supervision/daemon_ensure.hpp"
#include "zel/version.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

using namespace std::chrono_literals;

const std::string kOurs(build_version());

EnsureOutcome outcome(DaemonHealth health, DaemonAvailability a, DaemonSupervision s,
                      DaemonStartupOutcome o) {
  return {std::move(health), a, s, o};
}

using Supervision = SupervisionHome;

TEST_F(Supervision, StartsKeepsAndStopsTheDaemon) {
  place_stand_in_daemon();
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), fast),
            outcome(HealthHealthy{}, DaemonAvailability::Unknown, DaemonSupervision::Unsupervised,
                    DaemonStartupOutcome::Started));
  ASSERT_TRUE(wait_for_daemon_identity(endpoint, fast));
  EXPECT_EQ(running_version(), kOurs);
  EXPECT_TRUE(logged("INFO zel_desktop::daemon: spawned daemon pid="));

  // A daemon at the build version is left alone; nothing else is started.
  const auto before = log_lines().size();
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), fast),
            outcome(HealthHealthy{}, DaemonAvailability::Available, DaemonSupervision::Unsupervised,
                    DaemonStartupOutcome::Ready));
  EXPECT_EQ(log_lines().size(), before + 1);
  EXPECT_TRUE(logged("daemon already running (version matches) version=" + kOurs));

  EXPECT_EQ(stop_daemon(endpoint, fast), StopOutcome::Stopped);
  EXPECT_EQ(daemon_endpoint_reachable(endpoint), EndpointPresence::Absent);
  EXPECT_EQ(stop_daemon(endpoint, fast), StopOutcome::NotRunning);
}

TEST_F(Supervision, ReplacesAnUnsupervisedDaemonOfAnotherVersion) {
  place_stand_in_daemon();
  launch_stand_in("0.3.9");
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), fast),
            outcome(HealthHealthy{}, DaemonAvailability::Unknown, DaemonSupervision::Unsupervised,
                    DaemonStartupOutcome::Started));
  EXPECT_TRUE(
      logged("daemon version drift — stopping the stale daemon and spawning our bundled one running=0.3.9"));
  ASSERT_TRUE(wait_for_daemon_identity(endpoint, fast));
  EXPECT_EQ(running_version(), kOurs);
}

TEST_F(Supervision, KeepsADriftedDaemonWhenTheAppDaemonIsNotOfTheBuildVersion) {
  write_script(side / "zeld", "echo 0.1.0");
  launch_stand_in("0.3.9");
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), fast),
            outcome(HealthHealthy{}, DaemonAvailability::Available, DaemonSupervision::Unsupervised,
                    DaemonStartupOutcome::Foreign));
  EXPECT_TRUE(logged("candidate=0.1.0"));
  EXPECT_EQ(running_version(), "0.3.9");
}

TEST_F(Supervision, ATrimmedCandidateVersionMatches) {
  write_script(side / "zeld", "printf ' " + kOurs + "\\n\\n'");
  EXPECT_EQ(candidate_daemon_version(side / "zeld"), kOurs);
  write_script(side / "zeld", "printf '   '");
  EXPECT_EQ(candidate_daemon_version(side / "zeld"), std::nullopt);
  write_script(side / "zeld", "printf '\\377'");
  EXPECT_EQ(candidate_daemon_version(side / "zeld"), std::nullopt);
  write_script(side / "zeld", "echo " + kOurs + "; exit 1");
  EXPECT_EQ(candidate_daemon_version(side / "zeld"), std::nullopt);
}

TEST_F(Supervision, NeverReplacesADaemonUnderTheBackgroundService) {
  place_stand_in_daemon();
  write_unit("/opt/zel/zeld --config-dir " + config_dir.string(), true);
  launch_stand_in("0.3.9");
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), fast),
            outcome(HealthForeignDaemon{"0.3.9"}, DaemonAvailability::Available,
                    DaemonSupervision::BackgroundService, DaemonStartupOutcome::Foreign));
  EXPECT_TRUE(logged("zeld is owned by an external supervisor (zel daemon install) sup=ScheduledTask"));
  EXPECT_EQ(running_version(), "0.3.9");
}

TEST_F(Supervision, ADisabledUnitDoesNotSupervise) {
  place_stand_in_daemon();
  write_unit("/opt/zel/zeld --config-dir " + config_dir.string(), false);
  launch_stand_in("0.3.9");
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), fast).outcome, DaemonStartupOutcome::Started);
  ASSERT_TRUE(wait_for_daemon_identity(endpoint, fast));
  EXPECT_EQ(running_version(), kOurs);
}

TEST_F(Supervision, RestartsAfterACrash) {
  place_stand_in_daemon();
  ASSERT_EQ(ensure_running(config_dir, endpoint, host(), fast).outcome, DaemonStartupOutcome::Started);
  ASSERT_TRUE(wait_for_daemon_identity(endpoint, fast));
  std::string pid;
  for (const auto& line : log_lines()) {
    if (auto at = line.find("spawned daemon pid="); at != std::string::npos)
      pid = line.substr(at + 19, line.find(' ', at + 19) - at - 19);
  }
  ASSERT_FALSE(pid.empty());
  ::kill(std::stoi(pid), SIGKILL);
  for (int i = 0; i < 100 && daemon_endpoint_reachable(endpoint) != EndpointPresence::Absent; ++i)
    std::this_thread::sleep_for(20ms);
  // The dead daemon's socket file is left behind; nobody listens on it.
  EXPECT_TRUE(fs::exists(endpoint));
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), fast).outcome, DaemonStartupOutcome::Started);
  EXPECT_TRUE(wait_for_daemon_identity(endpoint, fast));
}

TEST_F(Supervision, StopOutcomesOfADaemonThatIgnoresOrComesBack) {
  {
    // An in-process stand-in never exits on /v1/shutdown.
    stub::ZeldStub stuck(endpoint);
    auto waits = fast;
    waits.stop = 300ms;
    EXPECT_EQ(stop_daemon(endpoint, waits), StopOutcome::StillRunning);
    EXPECT_EQ(stuck.request_count("/v1/shutdown"), 1u);
  }
  place_stand_in_daemon();
  launch_stand_in(kOurs);
  std::thread supervisor([&] {
    for (int i = 0; i < 2000 && daemon_endpoint_reachable(endpoint) != EndpointPresence::Absent; ++i)
      std::this_thread::sleep_for(5ms);
    launch_stand_in(kOurs);
  });
  auto waits = fast;
  // The watch ends as soon as the daemon is back; a slow start (sanitizer
  // build, busy machine) must still fall inside it.
  waits.return_watch = 10s;
  EXPECT_EQ(stop_daemon(endpoint, waits), StopOutcome::Supervised);
  supervisor.join();
}

TEST_F(Supervision, BadDaemonsFailWithTheSentenceAndLeaveTheDesktopUsable) {
  struct Case {
    std::string name;
    std::function<void()> prepare;
    DaemonStartupOutcome ensured;
  };
  auto waits = fast;
  waits.identity = 500ms;
  const std::vector<Case> cases = {
      {"missing", [] {}, DaemonStartupOutcome::Failed},
      {"not executable", [&] { write_script(side / "zeld", "exit 0", false); }, DaemonStartupOutcome::Failed},
      {"exits at once", [&] { write_script(side / "zeld", "exit 1"); }, DaemonStartupOutcome::Started},
      {"never opens its socket", [&] { write_script(side / "zeld", "sleep 1"); },
       DaemonStartupOutcome::Started},
  };
  for (const auto& c : cases) {
    fs::remove(side / "zeld");
    c.prepare();
    EXPECT_EQ(ensure_running(config_dir, endpoint, host(), waits).outcome, c.ensured) << c.name;
    auto started = start_daemon_blocking(config_dir, endpoint, host(), waits);
    ASSERT_FALSE(started.has_value()) << c.name;
    EXPECT_EQ(started.error(), "Zel could not start the daemon. Reopen Zel or check the desktop logs.")
        << c.name;
  }
  EXPECT_TRUE(logged("WARN zel_desktop::daemon: could not spawn daemon zeld="));
}

TEST_F(Supervision, ASupervisedDaemonThatDoesNotComeUpIsLeftToTheSupervisor) {
  write_unit("/opt/zel/zeld --config-dir " + config_dir.string(), true);
  auto waits = fast;
  waits.identity = 200ms;
  EXPECT_EQ(ensure_running(config_dir, endpoint, host(), waits),
            outcome(HealthHealthy{}, DaemonAvailability::Unavailable, DaemonSupervision::BackgroundService,
                    DaemonStartupOutcome::Deferred));
  EXPECT_TRUE(logged("supervised daemon still not listening after waiting"));
  EXPECT_EQ(daemon_endpoint_reachable(endpoint), EndpointPresence::Absent);
}

TEST(DaemonHealthJson, KindFirstThenRunningVersion) {
  EXPECT_EQ(json::to_compact_text(DaemonHealth{HealthHealthy{}}), R"({"kind":"healthy"})");
  EXPECT_EQ(json::to_compact_text(DaemonHealth{HealthForeignDaemon{"0.3.9 "}}),
            R"({"kind":"foreignDaemon","runningVersion":"0.3.9 "})");
  EXPECT_EQ(json::to_compact_text(DaemonHealth{HealthStopBlocked{}}), R"({"kind":"stopBlocked"})");
}

} // namespace
} // namespace zel::desktop::testing
