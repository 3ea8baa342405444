#include "watcher_view.hpp"

#include <string>

namespace zel::desktop::shell {

namespace {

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

} // namespace zel::desktop::shell
