#include "session_notifications.hpp"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "dbus_text.hpp"

namespace zel::desktop::shell {

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kAppName = "zel";
constexpr const char* kApplicationId = "com.quarnel.zel";
// A service that has not answered by then is taken as one that will not; so is a bus not joined by then.
constexpr int kCallMilliseconds = 10000;
// What may wait for the bus at once; more is a page or a daemon gone wild.
constexpr std::size_t kMostWaiting = 32;

struct ShowRequest {
  SessionNotifications* notifications;
  std::function<void()> clicked;
  SessionNotifications::Shown done;
};

std::string error_text(GError* error) {
  return error ? error->message : "unknown error";
}

} // namespace

SessionNotifications& SessionNotifications::get() {
  // Lives as long as the process: signals and replies may still arrive while it ends.
  static auto* notifications = new SessionNotifications();
  return *notifications;
}

SessionNotifications::SessionNotifications() {
  // The callback reaches the loop that asked: this is made on the GTK loop.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &SessionNotifications::on_bus, this);
}

void SessionNotifications::on_bus(GObject*, GAsyncResult* result, gpointer self_pointer) {
  auto* self = static_cast<SessionNotifications*>(self_pointer);
  GError* error = nullptr;
  self->bus_ = g_bus_get_finish(result, &error);
  self->joining_ = false;
  std::string missing = "there is no session bus: " + error_text(error);
  g_clear_error(&error);
  if (self->wait_timer_) g_source_remove(self->wait_timer_);
  self->wait_timer_ = 0;
  if (self->bus_) {
    // Whichever service owns the name sends these; they reach the loop that subscribed.
    g_dbus_connection_signal_subscribe(self->bus_, kName, kName, nullptr, kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, &SessionNotifications::on_signal, self,
                                       nullptr);
  }
  auto waiting = std::move(self->waiting_);
  self->waiting_.clear();
  for (auto& wait : waiting) {
    if (self->bus_)
      wait.work(self->bus_);
    else
      wait.work(std::unexpected(missing));
  }
}

void SessionNotifications::with_bus(std::function<void(Bus)> work) {
  if (!joining_) {
    if (!bus_) return work(std::unexpected(std::string("there is no session bus")));
    return work(bus_);
  }
  if (waiting_.size() >= kMostWaiting)
    return work(std::unexpected(std::string("too much is waiting for the session bus")));
  waiting_.push_back({g_get_monotonic_time() + gint64{kCallMilliseconds} * 1000, std::move(work)});
  arm_wait_timer();
}

void SessionNotifications::arm_wait_timer() {
  if (wait_timer_ || waiting_.empty()) return;
  const gint64 left = std::max<gint64>(0, waiting_.front().deadline - g_get_monotonic_time());
  wait_timer_ =
      g_timeout_add(static_cast<guint>((left + 999) / 1000), &SessionNotifications::on_wait_over, this);
}

gboolean SessionNotifications::on_wait_over(gpointer self_pointer) {
  auto* self = static_cast<SessionNotifications*>(self_pointer);
  self->wait_timer_ = 0;
  const gint64 now = g_get_monotonic_time();
  // All wait equally long: the oldest are at the front.
  while (!self->waiting_.empty() && self->waiting_.front().deadline <= now) {
    auto work = std::move(self->waiting_.front().work);
    self->waiting_.pop_front();
    work(std::unexpected(std::string("the session bus has not answered")));
  }
  self->arm_wait_timer();
  return G_SOURCE_REMOVE;
}

void SessionNotifications::show(const std::string& title, const std::string& body,
                                std::function<void()> clicked, Shown done) {
  with_bus([this, title, body, clicked = std::move(clicked), done = std::move(done)](Bus bus) mutable {
    if (!bus) return done(std::unexpected(std::move(bus.error())));
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    if (clicked) {
      // The default action is what a click on the notification's body does.
      g_variant_builder_add(&actions, "s", "default");
      g_variant_builder_add(&actions, "s", "Open");
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kApplicationId));
    g_variant_builder_add(&hints, "{sv}", "sender-pid", g_variant_new_int64(getpid()));
    // No notification is replaced (id 0), and the service picks how long it shows (-1).
    GVariant* parameters =
        g_variant_new("(susssasa{sv}i)", kAppName, 0u, kApplicationId, valid_utf8(title).c_str(),
                      valid_utf8(body).c_str(), &actions, &hints, -1);
    g_dbus_connection_call(*bus, kName, kPath, kName, "Notify", parameters, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, kCallMilliseconds, nullptr,
                           &SessionNotifications::on_shown,
                           new ShowRequest{this, std::move(clicked), std::move(done)});
  });
}

void SessionNotifications::on_shown(GObject* bus, GAsyncResult* result, gpointer request_pointer) {
  std::unique_ptr<ShowRequest> request(static_cast<ShowRequest*>(request_pointer));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (!reply) {
    std::string text = error_text(error);
    g_clear_error(&error);
    return request->done(std::unexpected(std::move(text)));
  }
  std::uint32_t id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  // A service that restarted counts its ids afresh: an older click under this id is not this one's.
  auto& clicks = request->notifications->clicks_;
  clicks.erase(id);
  if (request->clicked) clicks.emplace(id, std::move(request->clicked));
  request->done({});
}

void SessionNotifications::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* signal, GVariant* parameters, gpointer self) {
  auto& clicks = static_cast<SessionNotifications*>(self)->clicks_;
  const std::string_view name(signal);
  if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    std::uint32_t id = 0;
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    auto it = clicks.find(id);
    if (it == clicks.end() || std::string_view(action) != "default") return;
    auto clicked = it->second; // a copy: the clicks may change while it runs
    clicked();
  } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    std::uint32_t id = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    // A click reaches a notification only while it lives.
    clicks.erase(id);
  }
}

void SessionNotifications::ask_available(std::function<void(bool)> answer) {
  with_bus([answer = std::move(answer)](Bus bus) mutable {
    if (!bus) return answer(false);
    g_dbus_connection_call(
        *bus, kName, kPath, kName, "GetServerInformation", nullptr, G_VARIANT_TYPE("(ssss)"),
        G_DBUS_CALL_FLAGS_NONE, kCallMilliseconds, nullptr,
        [](GObject* bus, GAsyncResult* result, gpointer answer_pointer) {
          std::unique_ptr<std::function<void(bool)>> answer(
              static_cast<std::function<void(bool)>*>(answer_pointer));
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
          if (reply) g_variant_unref(reply);
          (*answer)(reply != nullptr);
        },
        new std::function<void(bool)>(std::move(answer)));
  });
}

} // namespace zel::desktop::shell
