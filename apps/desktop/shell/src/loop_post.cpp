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

} // namespace zel::desktop::shell
