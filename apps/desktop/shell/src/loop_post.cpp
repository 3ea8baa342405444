#include "loop_post.hpp"

namespace zel::desktop::shell {

void post_to_loop(std::function<void()> fn, int priority) {
  g_idle_add_full(
      priority,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::optional<std::uint64_t> LoopCalls::enter(std::function<void()> abandon) {
  std::lock_guard lock(mutex_);
  if (ended_) return std::nullopt;
  const auto id = next_++;
  waiting_.emplace(id, std::move(abandon));
  return id;
}

void LoopCalls::leave(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  waiting_.erase(id);
}

void LoopCalls::end() {
  std::map<std::uint64_t, std::function<void()>> waiting;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    waiting.swap(waiting_);
  }
  for (auto& [id, abandon] : waiting)
    abandon();
}

} // namespace zel::desktop::shell
