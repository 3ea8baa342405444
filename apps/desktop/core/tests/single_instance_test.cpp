#include "core_fixture.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include "zel/desktop/core/single_instance.hpp"
#include "zel/platform/unix_socket.hpp"

namespace zel::desktop::testing {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
protected:
  TempDir dir;
  Runtime runtime{2, 1};
  std::mutex mutex;
  std::vector<SecondLaunch> launches;

  LaunchHandler record() {
    return [this](SecondLaunch launch) {
      std::lock_guard lock(mutex);
      launches.push_back(std::move(launch));
    };
  }
  ~SingleInstanceTest() override { runtime.shutdown(); }
};

TEST_F(SingleInstanceTest, ALaterLaunchIsHandedToTheRunningInstance) {
  auto first = claim_single_instance(runtime, dir.path, {{"zel-desktop"}, "/"}, record());
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(first->forwarded);
  EXPECT_EQ(fs::status(instance_socket_path(dir.path)).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const SecondLaunch later{{"zel-desktop", "--tray", "--config-dir", "/elsewhere"}, "/home/u/work"};
  auto second = claim_single_instance(runtime, dir.path, later, record());
  ASSERT_TRUE(second) << second.error();
  EXPECT_TRUE(second->forwarded);
  EXPECT_FALSE(second->listener);
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return launches.size() == 1;
  }));
  EXPECT_EQ(launches[0], later);
}

// The instance belongs to the user session: the session's runtime folder,
// else an owner-only folder of this user's in the temporary folder.
TEST_F(SingleInstanceTest, TheInstanceFolderIsTheSessions) {
  const char* saved_runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtime_dir = saved_runtime ? saved_runtime : "";
  const char* saved_tmp = std::getenv("TMPDIR");
  const std::string tmp = saved_tmp ? saved_tmp : "";
  ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  EXPECT_EQ(session_instance_dir(), dir.path);

  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", dir.path.c_str(), 1);
  const fs::path own = dir.path / ("zel-desktop-" + std::to_string(::getuid()));
  EXPECT_EQ(session_instance_dir(), own);
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(session_instance_dir(), own); // found again
  fs::permissions(own, fs::perms(0777));
  EXPECT_FALSE(session_instance_dir()) << "a folder others can write to";
  fs::remove(own);
  fs::create_symlink(dir.path, own);
  EXPECT_FALSE(session_instance_dir()) << "a link in its place";
  fs::remove(own);

  if (saved_runtime) ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
  if (saved_tmp)
    ::setenv("TMPDIR", tmp.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST_F(SingleInstanceTest, AStaleSocketOfACrashedInstanceIsReplaced) {
  {
    // A bound socket whose server is gone: the file stays, nobody answers.
    auto stale = platform::listen_unix(instance_socket_path(dir.path), 1);
    ASSERT_TRUE(stale);
  }
  ASSERT_TRUE(fs::exists(instance_socket_path(dir.path)));
  auto claim = claim_single_instance(runtime, dir.path, {{"zel-desktop"}, "/"}, record());
  ASSERT_TRUE(claim) << claim.error();
  EXPECT_FALSE(claim->forwarded);
  auto again = claim_single_instance(runtime, dir.path, {{"zel-desktop"}, "/"}, record());
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->forwarded);
}

TEST_F(SingleInstanceTest, GarbageFromAPeerIsRefusedAndTheInstanceKeepsServing) {
  auto claim = claim_single_instance(runtime, dir.path, {{"zel-desktop"}, "/"}, record());
  ASSERT_TRUE(claim);
  {
    auto fd = platform::connect_unix_once(instance_socket_path(dir.path));
    ASSERT_TRUE(fd);
    const std::string junk = "{not json\n";
    ASSERT_EQ(::send(fd->get(), junk.data(), junk.size(), MSG_NOSIGNAL), static_cast<ssize_t>(junk.size()));
    std::this_thread::sleep_for(50ms);
  }
  auto later = claim_single_instance(runtime, dir.path, {{"zel-desktop", "x"}, "/"}, record());
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->forwarded);
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return launches.size() == 1;
  }));
}

// Arguments and folders are bytes: whatever they hold reaches the running
// instance as it was, and the later launch ends.
TEST_F(SingleInstanceTest, ALaunchWhoseTextsAreNotUtf8IsHandedOverWhole) {
  auto first = claim_single_instance(runtime, dir.path, {{"zel-desktop"}, "/"}, record());
  ASSERT_TRUE(first) << first.error();
  const std::vector<SecondLaunch> cases = {
      {{"zel-desktop", "\xff\xfe"}, "/"},
      {{"zel-desktop", "--tray"}, "/home/u/\xc3(\x80"},
      {{"zel-desktop", "100%", "%FF", "%"}, "/srv/caf\xc3\xa9/%41"},
      {{"zel-desktop", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"}, "/tmp"},
  };
  for (const auto& later : cases) {
    auto second = claim_single_instance(runtime, dir.path, later, record());
    ASSERT_TRUE(second) << second.error();
    EXPECT_TRUE(second->forwarded);
  }
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return launches.size() == cases.size();
  }));
  EXPECT_EQ(launches, cases);
}

// XDG_RUNTIME_DIR naming a folder that is not there: the folder is made
// owner-only, and the second launch is handed to the first.
TEST_F(SingleInstanceTest, AMissingSessionFolderIsMadeAndStillHoldsOneInstance) {
  const char* saved_runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtime_dir = saved_runtime ? saved_runtime : "";
  const fs::path missing = dir.path / "run" / "user-1";
  ::setenv("XDG_RUNTIME_DIR", missing.c_str(), 1);
  const auto made = session_instance_dir();
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, missing);
  EXPECT_EQ(fs::status(missing).permissions() & fs::perms::all, fs::perms::owner_all);
  auto first = claim_single_instance(runtime, *made, {{"zel-desktop"}, "/"}, record());
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(first->forwarded);
  auto again = session_instance_dir();
  ASSERT_TRUE(again);
  auto second = claim_single_instance(runtime, *again, {{"zel-desktop", "\xff\xfe"}, "/"}, record());
  ASSERT_TRUE(second) << second.error();
  EXPECT_TRUE(second->forwarded);
  if (saved_runtime)
    ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

// A message whose escapes do not read is refused, as any unreadable one.
TEST_F(SingleInstanceTest, ABrokenEscapeIsRefused) {
  auto claim = claim_single_instance(runtime, dir.path, {{"zel-desktop"}, "/"}, record());
  ASSERT_TRUE(claim);
  for (const std::string line : {R"({"args":["a%G1"],"cwd":"/"})", R"({"args":["a"],"cwd":"/%4"})"}) {
    auto fd = platform::connect_unix_once(instance_socket_path(dir.path));
    ASSERT_TRUE(fd);
    ASSERT_EQ(::fcntl(fd->get(), F_SETFL, 0), 0); // blocking reads, for the answer
    const std::string message = line + "\n";
    ASSERT_EQ(::send(fd->get(), message.data(), message.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(message.size()));
    std::string answer;
    char buf[16];
    for (ssize_t n;
         answer.find('\n') == std::string::npos && (n = ::recv(fd->get(), buf, sizeof buf, 0)) > 0;)
      answer.append(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(answer, "refused\n") << line;
  }
  std::lock_guard lock(mutex);
  EXPECT_TRUE(launches.empty());
}

} // namespace
} // namespace zel::desktop::testing
