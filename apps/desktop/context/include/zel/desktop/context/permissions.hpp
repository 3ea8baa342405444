#pragma once
// Which shell commands ("plugin:<group>|<command>") a window may call, fixed at
// build. The application's own commands are not in these tables: the isolation
// frame's allow-list is their only filter.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop {

struct CommandGrant {
  std::vector<std::string> windows;  // glob patterns on the window label
  std::vector<std::string> webviews; // glob patterns on the webview label
  bool local_origin_only = true;     // only pages of the application's own origin
};

// Allow and deny lists of one plug-in's scope; the opener's values are URL patterns.
struct ScopeRules {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct CommandPermissions {
  std::map<std::string, std::vector<CommandGrant>> allowed; // by command key
  std::map<std::string, std::vector<CommandGrant>> denied;  // empty
  std::map<std::string, ScopeRules> global_scopes;          // by plug-in name
  std::vector<std::string> catalogue;                       // permission catalogue entries
};

// Where a call comes from.
struct CallSite {
  std::string_view window_label;
  std::string_view webview_label;
  bool local_origin = false; // the calling page is served from the application's origin
};

// The tables as the application ships them: 118 shell commands for "main" and "room-*".
CommandPermissions build_command_permissions();

// Whether a call of `key` from `site` may run.
bool is_call_allowed(const CommandPermissions& permissions, std::string_view key, const CallSite& site);

// Whether the opener may open `url` under its global scope.
bool opener_may_open(const CommandPermissions& permissions, std::string_view url);

// "*" stands for any run of characters (also none); everything else matches itself.
bool glob_match(std::string_view pattern, std::string_view text);

// The texts with which the shell refuses a call.
std::string not_allowed_text(std::string_view command); // "Command <name> not allowed by ACL"
std::string not_found_text(std::string_view command);   // "Command <name> not found"

} // namespace zel::desktop
