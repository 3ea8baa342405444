// The core's asynchronous runtime: a multi-threaded Asio pool that runs every
// command task, the daemon link and the event pump, and a separate pool for
// blocking file and process work so that those never stall the workers.
#pragma once

#include <cstddef>
#include <exception>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace zel::desktop {

class Runtime {
public:
  // `workers` threads run the io_context; `blocking` threads take blocking work.
  explicit Runtime(std::size_t workers = default_workers(), std::size_t blocking = 4);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  boost::asio::any_io_executor executor() { return io_.get_executor(); }

  // Runs `task` detached on the pool; nobody keeps its handle.
  void spawn(boost::asio::awaitable<void> task) {
    boost::asio::co_spawn(io_, std::move(task), boost::asio::detached);
  }
  // The same on a strand of its own: the task's steps never run in parallel,
  // so its timers may be cancelled by work posted to its executor.
  void spawn_serial(boost::asio::awaitable<void> task) {
    boost::asio::co_spawn(boost::asio::make_strand(io_), std::move(task), boost::asio::detached);
  }

  // Runs `work` once on the blocking pool and resumes the caller with its
  // result. A failed join (the work threw, or the pool was stopped) comes
  // back as the join error's text.
  template <class F, class R = std::invoke_result_t<F>>
  boost::asio::awaitable<std::expected<R, std::string>> run_blocking(F work);

  // Stops both pools and joins their threads; pending tasks are dropped and
  // pending blocking jobs fail to join. Idempotent; the destructor calls it.
  void shutdown();

  static std::size_t default_workers();

private:
  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard_;
  std::vector<std::thread> threads_;
  boost::asio::thread_pool blocking_;
};

// The text of a failed join.
std::string join_error_text(std::exception_ptr failure);

// A failed join as the awaiting side reports it: "<prefix><join error text>",
// e.g. "desktop updater handoff task failed: task panicked: ...".
template <class T>
std::expected<T, std::string> with_join_prefix(std::expected<T, std::string> joined,
                                               std::string_view prefix) {
  if (joined) return joined;
  return std::unexpected(std::string(prefix) + joined.error());
}

namespace detail {

// One piece of blocking work and the handler it resumes exactly once: by the
// work, or (when the pool drops the work unrun) by the destructor.
template <class F, class R> struct BlockingJob {
  using Result = std::expected<R, std::string>;
  BlockingJob(F w, boost::asio::any_completion_handler<void(Result)> h, boost::asio::any_io_executor e)
      : work(std::move(w)), handler(std::move(h)), executor(std::move(e)) {}
  BlockingJob(const BlockingJob&) = delete;
  BlockingJob& operator=(const BlockingJob&) = delete;
  ~BlockingJob() { finish(std::unexpected(std::string("task was cancelled"))); }

  void run() {
    Result result = [&]() -> Result {
      try {
        if constexpr (std::is_void_v<R>) {
          work();
          return {};
        } else {
          return work();
        }
      } catch (...) {
        return std::unexpected(join_error_text(std::current_exception()));
      }
    }();
    finish(std::move(result));
  }

  void finish(Result result) {
    if (!handler) return;
    boost::asio::post(executor, [h = std::move(handler), result = std::move(result)]() mutable {
      std::move(h)(std::move(result));
    });
    handler = {};
  }

  F work;
  boost::asio::any_completion_handler<void(Result)> handler;
  boost::asio::any_io_executor executor;
};

} // namespace detail

template <class F, class R>
boost::asio::awaitable<std::expected<R, std::string>> Runtime::run_blocking(F work) {
  using Result = std::expected<R, std::string>;
  auto initiate = [this, work = std::move(work)](auto handler) mutable {
    boost::asio::any_io_executor resume = boost::asio::get_associated_executor(handler, io_.get_executor());
    auto job =
        std::make_shared<detail::BlockingJob<F, R>>(std::move(work), std::move(handler), std::move(resume));
    boost::asio::post(blocking_, [job]() { job->run(); });
  };
  Result out = co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(Result)>(
      std::move(initiate), boost::asio::use_awaitable);
  co_return out;
}

} // namespace zel::desktop
