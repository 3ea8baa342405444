#pragma once
// Work handed to the main loop (GLib's default context) from any thread.

#include <glib.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zel::desktop::shell {

// Runs `fn` on the main loop at `priority`. At G_PRIORITY_LOW it runs only
// once every source ready there at a higher priority has been dispatched:
// the loop's own pending work (WebKit's IPC, the inspector's socket) first.
void post_to_loop(std::function<void()> fn, int priority = G_PRIORITY_DEFAULT);

// Calls from other threads that wait for the main loop's answer. Once the
// loop has ended, nothing posted to it runs any more: every call still
// waiting, and every later one, is answered with its `gone` value instead,
// so that no thread waits for good on a loop that is over.
class LoopCalls {
public:
  // `fn` on the loop and its result; on the loop's own thread at once.
  template <class T> T call(std::function<T()> fn, T gone) {
    if (g_main_context_is_owner(g_main_context_default())) return fn();
    struct Pending {
      std::function<T()> fn;
      std::promise<T> done;
      std::once_flag answered;
    };
    auto pending = std::make_shared<Pending>();
    pending->fn = std::move(fn);
    auto result = pending->done.get_future();
    const auto id =
        enter([pending, gone] { std::call_once(pending->answered, [&] { pending->done.set_value(gone); }); });
    if (!id) return gone;
    post_to_loop(
        [pending] { std::call_once(pending->answered, [&] { pending->done.set_value(pending->fn()); }); });
    T value = result.get();
    leave(*id);
    return value;
  }

  // The loop has ended: the calls waiting are answered, later ones at once.
  void end();

private:
  std::optional<std::uint64_t> enter(std::function<void()> abandon);
  void leave(std::uint64_t id);

  std::mutex mutex_;
  bool ended_ = false;
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, std::function<void()>> waiting_;
};

} // namespace zel::desktop::shell
