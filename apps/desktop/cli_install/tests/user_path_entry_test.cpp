#include "zel/desktop/cli_install/user_path_entry.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "zel/platform/process.hpp"

namespace zel::desktop {
namespace {

namespace fs = std::filesystem;

class UserPathEntry : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-user-path-XXXXXX";
    home_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(home_); }
  std::string read(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // PATH as a login shell that reads `profile` sees it.
  std::string login_path(const fs::path& profile) const {
    auto run =
        platform::run_program("/bin/sh", {"-c", ". \"$1\"; printf %s \"$PATH\"", "sh", profile.string()},
                              {{"PATH", "/usr/bin"}}, std::chrono::seconds(5));
    return run ? run->out : "";
  }
  fs::path home_;
};

TEST_F(UserPathEntry, AddsQuotedBlockOnceAndRemovesEveryBlock) {
  // A directory whose text would run code if it were not quoted.
  const fs::path dir = home_ / "it's $(touch pwned) `x`" / "bin";
  { std::ofstream(home_ / ".bash_profile") << "alias ll='ls -l'"; }
  fs::permissions(home_ / ".bash_profile", fs::perms(0600));
  EXPECT_EQ(update_user_path(home_, dir, false), UserPathOutcome::Added);
  EXPECT_EQ(update_user_path(home_, dir, false), UserPathOutcome::Present);
  EXPECT_FALSE(fs::exists(home_ / ".zprofile"));
  EXPECT_EQ(login_path(home_ / ".profile"), "/usr/bin:" + dir.string());
  EXPECT_EQ(login_path(home_ / ".bash_profile"), "/usr/bin:" + dir.string());
  EXPECT_FALSE(fs::exists(home_ / "pwned"));
  EXPECT_EQ(fs::status(home_ / ".bash_profile").permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(read(home_ / ".bash_profile").substr(0, 17), "alias ll='ls -l'\n");

  EXPECT_EQ(update_user_path(home_, dir, true), UserPathOutcome::Present);
  EXPECT_EQ(read(home_ / ".bash_profile"), "alias ll='ls -l'");
  EXPECT_EQ(read(home_ / ".profile"), "");
  EXPECT_EQ(update_user_path(home_, dir, true), UserPathOutcome::Present);
}

TEST_F(UserPathEntry, ProfilesComeBackByteForByteAroundTheirBlocks) {
  const fs::path first = home_ / "first" / "bin", second = home_ / "second" / "bin";
  const std::string profiles[] = {
      "# my profile\nexport FOO='bar'\numask 022", // no line break at the end
      "umask 022\n",
      "umask 022\n\n",
      "a\r\nb",
      "",
  };
  for (const auto& original : profiles) {
    SCOPED_TRACE(original);
    { std::ofstream(home_ / ".profile", std::ios::binary | std::ios::trunc) << original; }
    ASSERT_EQ(update_user_path(home_, first, false), UserPathOutcome::Added);
    // The last line still runs, and so does the block after it.
    EXPECT_EQ(login_path(home_ / ".profile"), "/usr/bin:" + first.string());
    EXPECT_EQ(read(home_ / ".profile").substr(0, original.size()), original);
    ASSERT_EQ(update_user_path(home_, second, false), UserPathOutcome::Added);
    EXPECT_EQ(update_user_path(home_, first, false), UserPathOutcome::Present);
    EXPECT_EQ(login_path(home_ / ".profile"), "/usr/bin:" + first.string() + ":" + second.string());
    ASSERT_EQ(update_user_path(home_, first, true), UserPathOutcome::Present);
    EXPECT_EQ(read(home_ / ".profile"), original);
  }
}

TEST_F(UserPathEntry, RefusesRelativeAndMultiLineDirectories) {
  for (const fs::path& bad : {fs::path("bin"), home_ / "a\nrm -rf ~" / "bin"}) {
    auto result = update_user_path(home_, bad, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().rfind("could not update user PATH: shell profile error: ", 0), 0u)
        << result.error();
  }
  EXPECT_FALSE(fs::exists(home_ / ".profile"));
}

} // namespace
} // namespace zel::desktop
