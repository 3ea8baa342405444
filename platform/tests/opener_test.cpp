#include "zel/platform/opener.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace zel::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stand-in `xdg-open` first on PATH: records its arguments one per line,
// then exits with $OPENER_EXIT after sleeping $OPENER_SLEEP seconds.
class OpenerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zel-opener-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "bin/xdg-open")
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" << (dir_ / "args").string()
        << "\"\nsleep \"${OPENER_SLEEP:-0}\"\nexit \"${OPENER_EXIT:-0}\"\n";
    fs::permissions(dir_ / "bin/xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("OPENER_EXIT");
    ::unsetenv("OPENER_SLEEP");
    fs::remove_all(dir_);
  }
  std::string recorded() const {
    std::ifstream in(dir_ / "args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
  std::string saved_path_;
};

TEST_F(OpenerTest, PassesTheTargetAsOneArgumentWithoutAShell) {
  const std::string target = "https://example.com/a b?q=$(touch pwned)&x=`id`;echo";
  ASSERT_TRUE(open_with_desktop(target).has_value());
  EXPECT_EQ(recorded(), target + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenerTest, FailureExitsAreReportedAndSuccessIsExitZero) {
  ::setenv("OPENER_EXIT", "2", 1);
  auto missing_file = open_with_desktop("/no/such/file");
  ASSERT_FALSE(missing_file.has_value());
  EXPECT_EQ(missing_file.error(), "xdg-open failed: the file does not exist");
  ::setenv("OPENER_EXIT", "9", 1);
  EXPECT_EQ(open_with_desktop("x").error(), "xdg-open failed: exit code 9");
}

TEST_F(OpenerTest, StillRunningAfterThePatienceCountsAsOpened) {
  ::setenv("OPENER_SLEEP", "2", 1);
  ::setenv("OPENER_EXIT", "4", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(open_with_desktop("https://example.com", 200ms).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST_F(OpenerTest, MissingFromPath) {
  ::setenv("PATH", (dir_ / "empty").string().c_str(), 1);
  auto result = open_with_desktop("https://example.com");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "xdg-open was not found on PATH");
}

} // namespace
} // namespace zel::platform
