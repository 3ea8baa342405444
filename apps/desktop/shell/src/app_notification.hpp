#pragma once

#include <libnotify/notify.h>

#include <string>

namespace zel::desktop::shell {

// A notification that names the application: the desktop-entry hint lets a
// notification server show the launcher's name and icon and apply the user's
// settings for it; the icon comes from the icon theme.
inline NotifyNotification* new_app_notification(const std::string& title, const std::string& body) {
  constexpr const char* application_id = "com.quarnel.zel";
  NotifyNotification* note = notify_notification_new(title.c_str(), body.c_str(), application_id);
  notify_notification_set_hint_string(note, "desktop-entry", application_id);
  return note;
}

} // namespace zel::desktop::shell
