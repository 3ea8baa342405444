#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <future>
#include <stdexcept>
#include <vector>

#include "zel/desktop/core/async_lock.hpp"
#include "zel/desktop/core/runtime.hpp"

namespace zel::desktop {
namespace {

template <class T> T run_on(Runtime& runtime, boost::asio::awaitable<T> op) {
  std::promise<T> done;
  auto future = done.get_future();
  runtime.spawn([](boost::asio::awaitable<T> op, std::promise<T>& done) -> boost::asio::awaitable<void> {
    done.set_value(co_await std::move(op));
  }(std::move(op), done));
  return future.get();
}

TEST(Runtime, BlockingWorkRunsOffTheWorkersAndReturnsItsResult) {
  Runtime runtime(2, 2);
  auto caller = std::this_thread::get_id();
  auto result = run_on(
      runtime, runtime.run_blocking([caller] { return std::this_thread::get_id() != caller ? 7 : 0; }));
  EXPECT_EQ(result, (std::expected<int, std::string>(7)));
}

TEST(Runtime, AFailedJoinBecomesThePrefixedText) {
  Runtime runtime(2, 2);
  auto failed = run_on(runtime, runtime.run_blocking([]() -> int { throw std::runtime_error("boom"); }));
  EXPECT_EQ(with_join_prefix(failed, "desktop updater handoff task failed: "),
            (std::expected<int, std::string>(
                std::unexpected("desktop updater handoff task failed: task panicked: boom"))));
  auto void_ok = run_on(runtime, runtime.run_blocking([] {}));
  EXPECT_TRUE(void_ok);
}

TEST(AsyncLock, TriedLocksRefuseWhileHeldAndAwaitedLocksRunOneAfterAnother) {
  Runtime runtime(4, 1);
  AsyncLock lock;
  auto held = lock.try_lock();
  ASSERT_TRUE(held);
  EXPECT_FALSE(lock.try_lock());
  held.reset();
  EXPECT_TRUE(lock.try_lock());

  std::atomic<int> inside{0}, most{0}, finished{0};
  std::promise<void> all_done;
  for (int i = 0; i < 20; ++i)
    runtime.spawn([](AsyncLock& lock, std::atomic<int>& inside, std::atomic<int>& most,
                     std::atomic<int>& finished,
                     std::promise<void>& all_done) -> boost::asio::awaitable<void> {
      auto guard = co_await lock.lock();
      int now = ++inside;
      most = std::max(most.load(), now);
      boost::asio::steady_timer t(co_await boost::asio::this_coro::executor, std::chrono::milliseconds(1));
      co_await t.async_wait(boost::asio::use_awaitable);
      --inside;
      if (++finished == 20) all_done.set_value();
    }(lock, inside, most, finished, all_done));
  all_done.get_future().wait();
  EXPECT_EQ(most.load(), 1);
}

} // namespace
} // namespace zel::desktop
