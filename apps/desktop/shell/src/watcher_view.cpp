#include "watcher_view.hpp"

#include <string>

namespace zel::desktop::shell {

namespace {

constexpr std::string_view kWatcherInterface = "org.kde.StatusNotifierWatcher";

bool lists_item(GVariant* items, std::string_view unique_name, std::string_view item_path) {
  if (unique_name.empty()) return false;
  const std::string full = std::string(unique_name) + std::string(item_path);
  GVariantIter iter;
  g_variant_iter_init(&iter, items);
  const char* entry = nullptr;
  while (g_variant_iter_next(&iter, "&s", &entry)) {
    if (entry == full || entry == unique_name) return true;
  }
  return false;
}

} // namespace

WatcherView read_watcher_view(GVariant* reply, std::string_view unique_name, std::string_view item_path) {
  WatcherView view{.answered = true};
  GVariant* properties = g_variant_get_child_value(reply, 0);
  if (GVariant* items =
          g_variant_lookup_value(properties, "RegisteredStatusNotifierItems", G_VARIANT_TYPE("as"))) {
    view.lists_item = lists_item(items, unique_name, item_path);
    g_variant_unref(items);
  }
  if (GVariant* host =
          g_variant_lookup_value(properties, "IsStatusNotifierHostRegistered", G_VARIANT_TYPE_BOOLEAN)) {
    view.host_registered = g_variant_get_boolean(host);
    g_variant_unref(host);
  }
  g_variant_unref(properties);
  return view;
}

HostFlagChange read_host_flag_change(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
    return HostFlagChange::Unsaid;
  const char* interface = nullptr;
  GVariant* changed = nullptr;
  GVariant* invalidated = nullptr;
  g_variant_get(parameters, "(&s@a{sv}@as)", &interface, &changed, &invalidated);
  HostFlagChange said = HostFlagChange::Unsaid;
  if (std::string_view(interface) == kWatcherInterface) {
    if (GVariant* flag = g_variant_lookup_value(changed, "IsStatusNotifierHostRegistered", nullptr)) {
      // A value of another type says only that it changed.
      if (!g_variant_is_of_type(flag, G_VARIANT_TYPE_BOOLEAN))
        said = HostFlagChange::Invalidated;
      else
        said = g_variant_get_boolean(flag) ? HostFlagChange::Registered : HostFlagChange::Unregistered;
      g_variant_unref(flag);
    } else {
      GVariantIter iter;
      g_variant_iter_init(&iter, invalidated);
      const char* name = nullptr;
      while (g_variant_iter_next(&iter, "&s", &name))
        if (std::string_view(name) == "IsStatusNotifierHostRegistered") said = HostFlagChange::Invalidated;
    }
  }
  g_variant_unref(changed);
  g_variant_unref(invalidated);
  return said;
}

} // namespace zel::desktop::shell
