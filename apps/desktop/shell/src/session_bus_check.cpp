#include "session_bus_check.hpp"

#include <gio/gio.h>

#include <cstdlib>

#include "zel/desktop/base/log.hpp"
#include "zel/json/writer.hpp"
#include "zel/platform/file_manager.hpp"

namespace zel::desktop::shell {

namespace {

constexpr const char* kTarget = "zel_desktop::session_bus";
// Not a socket: connecting fails at once, for GDBus and libdbus alike.
constexpr const char* kNoBus = "unix:path=/dev/null";
// How long a cancelled connection may take to give up before it is left behind.
constexpr guint kGiveUpMilliseconds = 1000;

struct Answer {
  bool done = false;
  bool connected = false;
};

} // namespace

void check_session_bus_answers(std::chrono::milliseconds patience) {
  auto address = platform::session_bus_address();
  if (!address) return;
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GCancellable* cancel = g_cancellable_new();
  // On the heap: a connection that never gives up answers after this returns, or never.
  auto* answer = new Answer();
  // A private connection: the process's shared one would stay blocked with it.
  g_dbus_connection_new_for_address(
      address->c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancel,
      [](GObject*, GAsyncResult* result, gpointer answer_pointer) {
        auto* answer = static_cast<Answer*>(answer_pointer);
        GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, nullptr);
        answer->done = true;
        answer->connected = bus != nullptr;
        if (bus) {
          g_dbus_connection_close(bus, nullptr, nullptr, nullptr);
          g_object_unref(bus);
        }
      },
      answer);
  auto wait = [&](guint milliseconds) {
    bool late = false;
    GSource* timer = g_timeout_source_new(milliseconds);
    g_source_set_callback(
        timer,
        [](gpointer late_pointer) {
          *static_cast<bool*>(late_pointer) = true;
          return G_SOURCE_REMOVE;
        },
        &late, nullptr);
    g_source_attach(timer, context);
    while (!answer->done && !late)
      g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  };
  wait(static_cast<guint>(patience.count()));
  const bool answered = answer->done;
  if (!answered) {
    g_cancellable_cancel(cancel);
    wait(kGiveUpMilliseconds);
  }
  const bool settled = answer->done;
  if (settled) delete answer;
  g_object_unref(cancel);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  // A bus that refuses at once is one without a session bus already; only one that holds on is set aside.
  if (answered) return;
  log_warn(kTarget, "the session bus did not answer: running without it (no tray icon, no notifications)",
           {{"address", json::quoted(*address)}});
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
}

} // namespace zel::desktop::shell
