#pragma once
// The tray icon (an AppIndicator) and operating-system notifications
// (libnotify) behind the supervision's small interfaces. On a session without
// a StatusNotifier host or a notification service both do nothing and log
// that once.

#include <memory>

#include "zel/desktop/supervision/notification_state.hpp"
#include "zel/desktop/supervision/tray.hpp"

namespace zel::desktop {

// Call on the thread that runs the GTK loop, after make_shell.
std::unique_ptr<TrayBackend> make_indicator_tray();

// Shows notifications from any thread (each is handed to the GTK loop).
class NotificationPresenter {
public:
  virtual ~NotificationPresenter() = default;
  virtual void show(const Notification& notification) = 0;
};
std::unique_ptr<NotificationPresenter> make_notification_presenter();

} // namespace zel::desktop
