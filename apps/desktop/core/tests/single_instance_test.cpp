#include "core_fixture.hpp"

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

TEST_F(SingleInstanceTest, DifferentConfigurationDirectoriesAreDifferentInstances) {
  TempDir other;
  auto a = claim_single_instance(runtime, dir.path, {{"a"}, "/"}, record());
  auto b = claim_single_instance(runtime, other.path, {{"b"}, "/"}, record());
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->forwarded);
  EXPECT_FALSE(b->forwarded);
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

} // namespace
} // namespace zel::desktop::testing
