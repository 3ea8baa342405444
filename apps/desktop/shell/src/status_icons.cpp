#include "zel/desktop/shell/status_icons.hpp"

#include "loop_post.hpp"
#include "session_notifications.hpp"
#include "status_notifier_item.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

namespace zel::desktop {

namespace {

// A failed show is logged and not tried again.
void log_failed_show(std::expected<void, std::string> shown) {
  if (!shown)
    log_line(LogLevel::Warn, "zel_desktop::notify", "notification show failed", {{"error", shown.error()}});
}

class SessionPresenter final : public NotificationPresenter {
public:
  void show(const Notification& notification) override {
    shell::post_to_loop([notification, opened = opened_] {
      std::function<void()> clicked;
      if (notification.chat && opened) clicked = [chat = *notification.chat, opened] { opened(chat); };
      shell::SessionNotifications::get().show(notification.title, notification.body, std::move(clicked),
                                              &log_failed_show);
    });
  }
};

} // namespace

std::unique_ptr<TrayBackend> make_tray_backend() {
  return shell::make_status_notifier_tray();
}

std::unique_ptr<NotificationPresenter> make_notification_presenter() {
  // Each notification asks the session's service when it is shown: one that
  // starts later, or again, is used from then on; without one a show fails
  // and is logged. Joining the bus begins here, on the loop's thread.
  (void)shell::SessionNotifications::get();
  return std::make_unique<SessionPresenter>();
}

} // namespace zel::desktop
