#include "zel/platform/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>

namespace zel::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(RunProgram, CapturesOutputsExitCodeAndEnvironment) {
  auto run = run_program("sh", {"-c", "echo out-$ZEL_X; echo err >&2; exit 3"}, {{"ZEL_X", "1"}});
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->out, "out-1\n");
  EXPECT_EQ(run->err, "err\n");
  EXPECT_EQ(run->exit_code, 3);
  EXPECT_EQ(exit_status_text(*run), "exit code: 3");
}

TEST(RunProgram, MissingProgramAndTimeLimit) {
  auto missing = run_program("/nonexistent/zel", {});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().value(), ENOENT);
  EXPECT_FALSE(run_program("zel-no-such-program-anywhere", {}).has_value());

  const auto start = std::chrono::steady_clock::now();
  auto slow = run_program("sleep", {"5"}, {}, 200ms);
  ASSERT_TRUE(slow.has_value());
  EXPECT_TRUE(slow->timed_out);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(RunProgram, ExitStatusTexts) {
  ProgramRun run;
  run.exit_code = static_cast<int>(0x80070002u);
  EXPECT_EQ(exit_status_text(run), "exit code: 0x80070002");
  run.exit_code.reset();
  run.signal = 9;
  EXPECT_EQ(exit_status_text(run), "signal: 9");
}

// Run only by the next test, as a test process of its own: it ends leaving a
// detached process working in its temporary folder, as a daemon started by
// the code under test would be.
TEST(TestTempRoot, DISABLED_EndsLeavingADetachedProcess) {
  const fs::path script = fs::temp_directory_path() / "sleeper.sh";
  std::ofstream(script) << "#!/bin/sh\nexec sleep 300\n";
  fs::permissions(script, fs::perms::owner_all);
  auto pid = spawn_detached(script, {}, fs::temp_directory_path() / "sleeper.log");
  ASSERT_TRUE(pid.has_value()) << pid.error().message();
  std::ofstream(std::getenv("ZEL_SLEEPER_PID_FILE")) << *pid;
}

TEST(TestTempRoot, AnEndingTestProcessStopsWhatStillWorksInItsFolderAndRemovesIt) {
  const fs::path base = fs::path(::testing::TempDir()) / "inner",
                 pid_file = base.parent_path() / "sleeper.pid";
  fs::create_directories(base);
  auto run = run_program(fs::read_symlink("/proc/self/exe"),
                         {"--gtest_also_run_disabled_tests", "--gtest_filter=TestTempRoot.DISABLED_*"},
                         {{"TMPDIR", base.string()}, {"ZEL_SLEEPER_PID_FILE", pid_file.string()}}, 60s);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->exit_code, 0) << run->out << run->err;
  std::ifstream in(pid_file);
  pid_t sleeper = 0;
  in >> sleeper;
  ASSERT_GT(sleeper, 0);
  std::string state;
  std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
  std::getline(stat, state);
  const bool running = !state.empty() && state.substr(state.rfind(')') + 2, 1) != "Z";
  if (running) ::kill(sleeper, SIGKILL);
  EXPECT_FALSE(running) << "the detached process outlived the test process";
  EXPECT_TRUE(fs::is_empty(base)) << "the test process's folder was left";
}

TEST(SpawnDetached, RunsInItsOwnSessionWithStreamsInTheLog) {
  fs::path dir = fs::temp_directory_path() / ("zel-spawn-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "daemon.sh";
  std::ofstream(script)
      << "#!/bin/sh\necho started $ZEL_DAEMON_LAUNCHER $(cut -d' ' -f6 /proc/self/stat) $$\n";
  fs::permissions(script, fs::perms::owner_all);
  auto pid = spawn_detached(script, {{"ZEL_DAEMON_LAUNCHER", "desktop"}}, dir / "logs/out.log");
  ASSERT_TRUE(pid.has_value()) << pid.error().message();
  std::string text;
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::this_thread::sleep_for(20ms);
    std::ifstream in(dir / "logs/out.log");
    std::getline(in, text);
  }
  // A session of its own (not ours), and the process id it reports is the one returned.
  EXPECT_TRUE(text.starts_with("started desktop ")) << text;
  EXPECT_TRUE(text.ends_with(" " + std::to_string(*pid))) << text;
  EXPECT_NE(text, "started desktop " + std::to_string(::getsid(0)) + " " + std::to_string(*pid));

  fs::path plain = dir / "plain";
  std::ofstream(plain) << "not a program";
  // The refusal and the started report race on one pipe; either order gives the refusal.
  for (int i = 0; i < 40; ++i) {
    auto refused = spawn_detached(plain, {}, dir / "logs/out.log");
    ASSERT_FALSE(refused.has_value());
    ASSERT_EQ(refused.error().value(), EACCES) << "attempt " << i;
  }
  EXPECT_FALSE(spawn_detached(dir / "missing", {}, dir / "logs/out.log").has_value());
  fs::remove_all(dir);
}

} // namespace
} // namespace zel::platform
