#include "loop_stall.hpp"

#include <glib.h>

#include <string>

#include "zel/desktop/base/log.hpp"

namespace zel::desktop::shell {

namespace {

constexpr gint64 kPeriodMicroseconds = 1'000'000;
constexpr gint64 kStallMicroseconds = 200'000;

} // namespace

void watch_loop_stalls() {
  static gint64 due = 0;
  due = g_get_monotonic_time() + kPeriodMicroseconds;
  g_timeout_add(
      kPeriodMicroseconds / 1000,
      [](gpointer) -> gboolean {
        const gint64 now = g_get_monotonic_time();
        if (const gint64 lag = now - due; lag >= kStallMicroseconds)
          log_warn("zel_desktop::shell", "[perf] window loop stall",
                   {{"lag_ms", std::to_string(lag / 1000)}});
        due = now + kPeriodMicroseconds;
        return G_SOURCE_CONTINUE;
      },
      nullptr);
}

} // namespace zel::desktop::shell
