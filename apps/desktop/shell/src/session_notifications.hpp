#pragma once
// Notifications of the session's notification service
// (org.freedesktop.Notifications on the session bus), each asked for with an
// asynchronous call: a service that is slow or never answers holds the GTK
// loop up for nothing, it only makes that notification fail later. Each goes
// to whichever service owns the name when it is shown. The bus is joined
// asynchronously too (a bus that never answers its Hello would hold the loop
// up as well): what is asked meanwhile waits for it, a while and a few at
// most. On the GTK loop only.

#include <gio/gio.h>

#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <string>

namespace zel::desktop::shell {

class SessionNotifications {
public:
  using Shown = std::function<void(std::expected<void, std::string>)>;

  // The process's one connection to the service, begun the first time
  // (without a session bus nothing can be shown).
  static SessionNotifications& get();

  // Shows a notification that names the application: its icon, and the
  // desktop-entry hint that lets the service show the launcher's name and
  // icon and apply the user's settings for it. `clicked`, when given, runs on
  // a click of the notification's body until the service closes it. `done`
  // hears whether the service took it.
  void show(const std::string& title, const std::string& body, std::function<void()> clicked, Shown done);

  // Whether a notification service answers now.
  void ask_available(std::function<void(bool)> answer);

private:
  // The session bus once joined, or why there is none to use.
  using Bus = std::expected<GDBusConnection*, std::string>;
  struct Waiting {
    gint64 deadline; // monotonic microseconds
    std::function<void(Bus)> work;
  };

  SessionNotifications();
  static void on_bus(GObject*, GAsyncResult* result, gpointer self);
  static gboolean on_wait_over(gpointer self);
  // Runs `work` with the bus: at once once joined (or known to be missing),
  // else when joined, or without it once it has been waited for too long.
  void with_bus(std::function<void(Bus)> work);
  void arm_wait_timer();
  static void on_shown(GObject* bus, GAsyncResult* result, gpointer request);
  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                        GVariant* parameters, gpointer self);

  bool joining_ = true;
  GDBusConnection* bus_ = nullptr;
  std::deque<Waiting> waiting_; // oldest first
  guint wait_timer_ = 0;
  // The click of each notification shown with one, by the service's id.
  std::map<std::uint32_t, std::function<void()>> clicks_;
};

} // namespace zel::desktop::shell
