// Work posted at low priority runs after what the main loop already has
// ready: a reply's "taken" must trail the loop's own pending work, such as
// the inspector relaying WebDriver's copy of the answer over a socket.

#include "loop_post.hpp"

#include <glib-unix.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using zel::desktop::shell::LoopCalls;
using zel::desktop::shell::post_to_loop;
using namespace std::chrono_literals;

TEST(LoopPost, LowPriorityWorkRunsAfterASocketReadyBeforeIt) {
  struct Case {
    int priority;
    std::vector<std::string> order;
  };
  // At the default priority the posted work would go first: it was added first.
  const std::vector<Case> cases = {{G_PRIORITY_LOW, {"socket", "posted"}},
                                   {G_PRIORITY_DEFAULT, {"posted", "socket"}}};
  for (const auto& c : cases) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    std::vector<std::string> order;
    post_to_loop([&order] { order.push_back("posted"); }, c.priority);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    g_unix_fd_add(
        fds[0], G_IO_IN,
        [](int fd, GIOCondition, gpointer data) -> gboolean {
          char byte = 0;
          EXPECT_EQ(read(fd, &byte, 1), 1);
          static_cast<std::vector<std::string>*>(data)->push_back("socket");
          return G_SOURCE_REMOVE;
        },
        &order);
    while (order.size() < 2)
      g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(order, c.order) << "priority " << c.priority;
    close(fds[0]);
    close(fds[1]);
  }
}

// A thread waiting on the loop while it runs gets the loop's answer; one that
// waits when the loop ends, or asks after, gets the "gone" answer and never
// blocks for good.
TEST(LoopCalls, ACallIsAnsweredByTheLoopOrWhenTheLoopHasEnded) {
  LoopCalls calls;
  auto answered = std::async(std::launch::async, [&] { return calls.call<int>([] { return 1; }, -1); });
  while (answered.wait_for(0ms) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(answered.get(), 1);

  // Nobody iterates the loop any more: the waiting call is let go by end().
  bool ran = false;
  auto waiting = std::async(std::launch::async, [&] {
    return calls.call<int>(
        [&ran] {
          ran = true;
          return 1;
        },
        -1);
  });
  EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  calls.end();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), -1);
  auto later = std::async(std::launch::async, [&] { return calls.call<int>([] { return 1; }, -1); });
  ASSERT_EQ(later.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(later.get(), -1);
  // What was posted before the end does not run the abandoned call afterwards.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(ran);
}

} // namespace
