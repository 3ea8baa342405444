#include "zel/desktop/cli_install/process_runner.hpp"

#include "zel/desktop/base/config_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace zel::desktop {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::expected<CapturedOutput, std::string> sh(const std::string& script,
                                              std::chrono::nanoseconds limit = 10s) {
  return run_command_captured("/bin/sh", {"-c", script}, limit);
}

TEST(ProcessRunner, CapturesBothStreamsRawWithTheExitCodeAndConfigDir) {
  ::unsetenv("ZEL_CONFIG_DIR");
  auto run = sh("printf 'a\\377b'; printf \"$ZEL_CONFIG_DIR\" >&2; exit 3");
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->stdout_bytes, "a\xff"
                               "b");
  EXPECT_EQ(run->stderr_bytes, resolve_config_dir().string());
  EXPECT_EQ(run->status, 3u);
  EXPECT_EQ(exit_status_wording(*run), "exit status: 3");

  auto killed = sh("kill -9 $$");
  ASSERT_TRUE(killed);
  EXPECT_EQ(exit_status_wording(*killed), "signal: 9");
}

TEST(ProcessRunner, DrainsFloodsOnBothPipes) {
  auto run = sh("head -c 10485760 /dev/zero & head -c 10485760 /dev/zero >&2; wait");
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->stdout_bytes.size(), 10485760u);
  EXPECT_EQ(run->stderr_bytes.size(), 10485760u);
}

TEST(ProcessRunner, LimitKillsTheWholeGroupAndKeepsWhatWasPrinted) {
  auto start = Clock::now();
  auto run = sh("i=0; while [ $i -lt 50 ]; do printf '%0100d' $i; i=$((i+1)); done; sleep 30", 300ms);
  auto took = Clock::now() - start;
  ASSERT_FALSE(run);
  EXPECT_TRUE(run.error().starts_with("`/bin/sh -c ")) << run.error();
  auto tail_at = run.error().find(" timed out after 0s\n...");
  ASSERT_NE(tail_at, std::string::npos) << run.error();
  EXPECT_EQ(run.error().size() - tail_at - std::string_view(" timed out after 0s\n...").size(), 1600u);
  EXPECT_LT(took, 2s);

  // A grandchild holding stdout is killed with the group at the limit; the
  // child's own exit stands.
  start = Clock::now();
  auto held = sh("sleep 30 & echo started", 300ms);
  took = Clock::now() - start;
  ASSERT_TRUE(held) << held.error();
  EXPECT_EQ(held->stdout_bytes, "started\n");
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 2s);

  auto blank = run_command_captured("/bin/sh", {"-c", "printf '\\n \\n'; sleep 5"}, 1s);
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error(), "`/bin/sh -c printf '\\n \\n'; sleep 5` timed out after 1s");
}

TEST(ProcessRunner, QuickChildReturnsAtOnce) {
  // Against a bare spawn and wait of the same program: no polling interval on top.
  auto start = Clock::now();
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  auto bare = Clock::now() - start;
  start = Clock::now();
  ASSERT_TRUE(run_command_captured("/bin/true", {}, 10s));
  EXPECT_LT(Clock::now() - start, bare + 60ms);
  auto missing = run_command_captured("/nonexistent/zel", {"x"}, 10s);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "running `/nonexistent/zel x`: No such file or directory");
}

TEST(ProcessRunner, OutputTail) {
  EXPECT_EQ(format_process_output_tail(" out \n", "\terr\n"), "\nstdout:\nout\nstderr:\nerr");
  EXPECT_EQ(format_process_output_tail("\n\n", ""), "");
  EXPECT_EQ(format_process_output_tail("", "bad \xff"), "\nstderr:\nbad \xEF\xBF\xBD");
  // The cut lands inside a two-byte character: it moves to the next boundary.
  std::string long_text;
  for (int i = 0; i < 900; ++i)
    long_text += "\xC3\xA9";
  std::string tail = format_process_output_tail(long_text, "");
  EXPECT_TRUE(tail.starts_with("\n...\xC3\xA9")) << tail.substr(0, 8);
  EXPECT_EQ(tail.size(), 4u + 1600u);
}

TEST(ProcessRunner, CopilotProbe) {
  EXPECT_EQ(command_display("/x/zel", copilot_status_args()), "/x/zel copilot status --json");
  EXPECT_EQ(command_display("zel", {}), "zel ");
  const std::string report =
      R"({"copilot_cli":{"installed":true},"extension":{"installed":true,"stale":false},)"
      R"("skill":{"installed":false,"stale":false},"bridge":{"ok":true}})";
  auto ok = run_copilot_status_probe("/bin/sh", {"-c", "printf ' \\n%s\\n ' '" + report + "'"});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_TRUE(ok->copilot_cli.installed);

  auto trailing = run_copilot_status_probe("/bin/sh", {"-c", "printf '%sx' '" + report + "'"});
  ASSERT_FALSE(trailing);
  EXPECT_NE(trailing.error().find("` returned invalid JSON: "), std::string::npos) << trailing.error();
  EXPECT_NE(trailing.error().find("\nstdout:\n"), std::string::npos);

  auto failed = run_copilot_status_probe("/bin/sh", {"-c", "echo nope >&2; exit 1"});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "`/bin/sh -c echo nope >&2; exit 1` failed with exit status: 1\nstderr:\nnope");
}

} // namespace
} // namespace zel::desktop
