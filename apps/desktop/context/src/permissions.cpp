#include "zel/desktop/context/permissions.hpp"

#include <initializer_list>

namespace zel::desktop {
namespace {

struct Group {
  std::string_view name;
  std::initializer_list<std::string_view> commands;
};

// Read-only queries of the shell; of the window changes only close, focus,
// title and dragging; window creation; events both ways; dialogs,
// notifications, the log, the opener, menus, tray entries and images. Nothing
// of the updater or of autostart.
const Group kGranted[] = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "shell_version", "version"}},
    {"dialog", {"open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"log", {"log"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"notification",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
      "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
      "register_listener", "remove_active", "request_permission", "show"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
      "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
      "set_visible"}},
    {"webview",
     {"create_webview_window", "get_all_webviews", "internal_toggle_devtools", "webview_position",
      "webview_size"}},
    {"window",
     {"activity_name",
      "available_monitors",
      "close",
      "current_monitor",
      "cursor_position",
      "get_all_windows",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "scale_factor",
      "scene_identifier",
      "set_focus",
      "set_title",
      "start_dragging",
      "theme",
      "title"}},
};

bool any_match(const std::vector<std::string>& patterns, std::string_view text) {
  for (const auto& pattern : patterns)
    if (glob_match(pattern, text)) return true;
  return false;
}

bool grant_accepts(const CommandGrant& grant, const CallSite& site) {
  if (grant.local_origin_only && !site.local_origin) return false;
  return any_match(grant.windows, site.window_label) || any_match(grant.webviews, site.webview_label);
}

} // namespace

CommandPermissions build_command_permissions() {
  CommandPermissions permissions;
  const CommandGrant grant{.windows = {"main", "room-*"}, .webviews = {}, .local_origin_only = true};
  for (const auto& group : kGranted)
    for (auto command : group.commands)
      permissions.allowed[std::string("plugin:").append(group.name).append("|").append(command)] = {grant};
  permissions.global_scopes["opener"] =
      ScopeRules{.allow = {"mailto:*", "tel:*", "http://*", "https://*"}, .deny = {}};
  permissions.catalogue = {"autostart",  "core",         "core:app",    "core:event",
                           "core:image", "core:menu",    "core:path",   "core:resources",
                           "core:tray",  "core:webview", "core:window", "dialog",
                           "log",        "notification", "opener",      "updater"};
  return permissions;
}

bool is_call_allowed(const CommandPermissions& permissions, std::string_view key, const CallSite& site) {
  if (auto denied = permissions.denied.find(std::string(key)); denied != permissions.denied.end())
    for (const auto& grant : denied->second)
      if (grant_accepts(grant, site)) return false;
  auto entry = permissions.allowed.find(std::string(key));
  if (entry == permissions.allowed.end()) return false;
  for (const auto& grant : entry->second)
    if (grant_accepts(grant, site)) return true;
  return false;
}

bool opener_may_open(const CommandPermissions& permissions, std::string_view url) {
  auto scope = permissions.global_scopes.find("opener");
  if (scope == permissions.global_scopes.end()) return false;
  return any_match(scope->second.allow, url) && !any_match(scope->second.deny, url);
}

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative wildcard match with one backtrack point: linear in practice.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

std::string not_allowed_text(std::string_view command) {
  return std::string("Command ").append(command).append(" not allowed by ACL");
}

std::string not_found_text(std::string_view command) {
  return std::string("Command ").append(command).append(" not found");
}

} // namespace zel::desktop
