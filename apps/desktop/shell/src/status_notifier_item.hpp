#pragma once
// The tray icon as a StatusNotifierItem of the desktop's own on the session
// bus (GDBus), with its menu exported by libdbusmenu. It follows the session:
// whenever a StatusNotifier watcher appears (a panel that starts after the
// desktop, or a watcher that restarts) the icon asks it to be shown.

#include "zel/desktop/supervision/tray.hpp"
#include <memory>

namespace zel::desktop::shell {

// The session bus is joined without waiting once the icon is created; without
// one the icon is shown nowhere (and says so in the log).
std::unique_ptr<TrayBackend> make_status_notifier_tray();

} // namespace zel::desktop::shell
