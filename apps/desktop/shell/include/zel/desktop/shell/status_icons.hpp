#pragma once
// The tray icon (an AppIndicator) and operating-system notifications
// (libnotify) behind the supervision's small interfaces. On a session without
// a StatusNotifier host or a notification service both do nothing and log
// that once.

#include <functional>
#include <memory>

#include "zel/desktop/supervision/notification_state.hpp"
#include "zel/desktop/supervision/tray.hpp"

namespace zel::desktop {

// Call on the thread that runs the GTK loop, after make_shell.
std::unique_ptr<TrayBackend> make_indicator_tray();

// Shows notifications from any thread (each is handed to the GTK loop).
class NotificationPresenter {
public:
  using OpenChatHandler = std::function<void(const OpenChat&)>;
  virtual ~NotificationPresenter() = default;
  virtual void show(const Notification& notification) = 0;
  // Called on the GTK loop with the chat of a shown notification the user
  // clicks. Set it before the first notification is shown.
  void on_open_chat(OpenChatHandler opened) { opened_ = std::move(opened); }

protected:
  OpenChatHandler opened_;
};
std::unique_ptr<NotificationPresenter> make_notification_presenter();

} // namespace zel::desktop
