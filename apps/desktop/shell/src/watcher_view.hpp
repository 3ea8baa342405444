#pragma once
// What a StatusNotifier watcher says about the desktop's own tray icon, read
// from its reply to Properties.GetAll. GLib only, so it fuzzes without a window.

#include <string_view>

#include <glib.h>

namespace zel::desktop::shell {

struct WatcherView {
  bool answered = false;        // a watcher runs and told its properties
  bool lists_item = false;      // RegisteredStatusNotifierItems holds the icon
  bool host_registered = false; // IsStatusNotifierHostRegistered: a panel shows what is listed
};

// `reply` is of type (a{sv}). The icon is listed as its connection's unique
// name followed by its object path, or as the unique name alone (a watcher
// that keeps only the bus name); an empty unique name matches nothing.
WatcherView read_watcher_view(GVariant* reply, std::string_view unique_name, std::string_view item_path);

// What a watcher's PropertiesChanged signal says of IsStatusNotifierHostRegistered:
// its new value, that it changed without saying to what, or nothing.
enum class HostFlagChange { Unsaid, Registered, Unregistered, Invalidated };
// `parameters` as the signal carries them, of any type: only (sa{sv}as) for
// the watcher's interface says anything.
HostFlagChange read_host_flag_change(GVariant* parameters);

} // namespace zel::desktop::shell
