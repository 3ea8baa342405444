#pragma once
// The tray icon (a StatusNotifierItem) and operating-system notifications
// (the session's notification service) behind the supervision's small
// interfaces. Both follow the session bus for the whole run: a StatusNotifier
// watcher or a notification service that starts after the desktop, or again,
// is used once it is there.

#include <functional>
#include <memory>

#include "zel/desktop/supervision/notification_state.hpp"
#include "zel/desktop/supervision/tray.hpp"

namespace zel::desktop {

// Call on the thread that runs the GTK loop, after make_shell. Without a
// session bus the icon does nothing (and that is logged once).
std::unique_ptr<TrayBackend> make_tray_backend();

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
