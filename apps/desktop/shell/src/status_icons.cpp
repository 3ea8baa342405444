#include "zel/desktop/shell/status_icons.hpp"

#include "app_notification.hpp"
#include "loop_post.hpp"
#include "status_notifier_item.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

namespace zel::desktop {

namespace {

class NoTray final : public TrayBackend {
public:
  std::expected<void, std::string> create(std::string_view, const std::vector<TrayMenuEntry>&,
                                          const RgbaImage&, const std::string&,
                                          std::function<void(std::string)>) override {
    return {};
  }
  void set_image(const RgbaImage&) override {}
  void set_tooltip(const std::string&) override {}
  void set_label(std::string_view, const std::string&) override {}
  void set_enabled(std::string_view, bool) override {}
  bool shown() override { return false; }
  bool shown_within(std::chrono::milliseconds) override { return false; }
};

class LibnotifyPresenter final : public NotificationPresenter {
public:
  void show(const Notification& notification) override {
    shell::post_to_loop([notification, opened = opened_] {
      NotifyNotification* shown = shell::new_app_notification(notification.title, notification.body);
      const bool clickable = notification.chat && opened;
      if (clickable) {
        // The default action is what a click on the notification's body does.
        notify_notification_add_action(shown, "default", "Open", &LibnotifyPresenter::activated,
                                       new Click{*notification.chat, opened}, &LibnotifyPresenter::release);
        // A click reaches the notification object only while it lives: it is
        // released once the service closes the notification.
        g_signal_connect(shown, "closed",
                         G_CALLBACK(+[](NotifyNotification* closed, gpointer) { g_object_unref(closed); }),
                         nullptr);
      }
      GError* error = nullptr;
      const bool ok = notify_notification_show(shown, &error);
      if (!ok) {
        log_line(LogLevel::Warn, "zel_desktop::notify", "notification show failed",
                 {{"error", error ? error->message : "unknown error"}});
      }
      g_clear_error(&error);
      if (!clickable || !ok) g_object_unref(shown);
    });
  }

private:
  struct Click {
    OpenChat chat;
    OpenChatHandler opened;
  };
  static void activated(NotifyNotification*, char*, gpointer data) {
    const auto* click = static_cast<const Click*>(data);
    click->opened(click->chat);
  }
  static void release(gpointer data) { delete static_cast<Click*>(data); }
};

} // namespace

std::unique_ptr<TrayBackend> make_tray_backend() {
  if (auto item = shell::make_status_notifier_tray()) return item;
  log_line(LogLevel::Info, "zel_desktop::tray", "no session bus; running without a tray icon");
  return std::make_unique<NoTray>();
}

std::unique_ptr<NotificationPresenter> make_notification_presenter() {
  // Each notification asks the session's service when it is shown: one that
  // starts later, or again, is used from then on; without one a show fails
  // and is logged.
  if (!notify_is_initted()) notify_init("zel");
  return std::make_unique<LibnotifyPresenter>();
}

} // namespace zel::desktop
