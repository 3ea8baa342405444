#include "zel/setup/claude.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>

#include "json_document.hpp"
#include "zel/json/define.hpp"
#include "zel/platform/env.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::setup {

namespace fs = std::filesystem;
using json::Value;

namespace {

using zel::platform::env_text;

constexpr std::string_view kPluginKey = "orvo-peer@zel";
constexpr std::string_view kPluginName = "orvo-peer";
constexpr std::string_view kMarketplace = "zel";
constexpr std::string_view kHostName = "claudecode";

std::optional<std::string> env_non_empty(const char* name) {
  auto v = env_text(name);
  if (v && v->empty()) return std::nullopt;
  return v;
}

bool directory_exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool file_exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

const Value* find_plugin_entry(const Value& v) {
  if (v.is_object()) {
    if (const Value* hit = v.find(kPluginKey)) return hit;
    if (const Value* hit = v.find(kPluginName)) return hit;
    if (v.find("version") != nullptr) {
      for (const auto& [key, member] : v.members()) {
        if (member.is_string() && (member.as_string() == kMarketplace || member.as_string() == kPluginName ||
                                   member.as_string() == kPluginKey))
          return &v;
      }
    }
    for (const auto& [key, member] : v.members())
      if (const Value* hit = find_plugin_entry(member)) return hit;
    return nullptr;
  }
  if (v.is_array()) {
    for (const Value& item : v.items())
      if (const Value* hit = find_plugin_entry(item)) return hit;
  }
  return nullptr;
}

std::optional<std::string> find_version_string(const Value& v) {
  if (v.is_object()) {
    if (const Value* version = v.find("version"); version != nullptr && version->is_string())
      return version->as_string();
    for (const auto& [key, member] : v.members())
      if (auto hit = find_version_string(member)) return hit;
    return std::nullopt;
  }
  if (v.is_array()) {
    for (const Value& item : v.items())
      if (auto hit = find_version_string(item)) return hit;
  }
  return std::nullopt;
}

std::vector<std::uint64_t> parse_version_segments(std::string_view text) {
  std::vector<std::uint64_t> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view piece =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    std::uint64_t n = 0;
    bool overflow = false;
    for (char c : piece) {
      if (c < '0' || c > '9') break;
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        overflow = true;
        break;
      }
      n = n * 10 + digit;
    }
    out.push_back(overflow ? 0 : n);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

std::vector<std::string> list_cached_versions(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (it->is_symlink(sec) || sec) continue;
    if (!it->is_directory(sec) || sec) continue;
    const std::string name = it->path().filename().native();
    if (platform::utf8_lossy(name) != name) continue;
    names.push_back(name);
  }
  return names;
}

std::optional<std::string> check_marketplace_registration(const fs::path& registry) {
  const std::string shown = detail::display(registry);
  auto bytes = detail::read_whole_file(registry);
  if (!bytes) {
    if (bytes.error() == std::errc::no_such_file_or_directory || bytes.error() == std::errc::not_a_directory)
      return shown + " is missing";
    return shown + " could not be read: " + bytes.error().message();
  }
  std::string_view text = *bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  auto doc = detail::parse_document(text);
  if (!doc) return shown + " is not valid JSON";
  const Value* zel = doc->is_object() ? doc->find(kMarketplace) : nullptr;
  if (zel == nullptr) return "zel marketplace is not registered";
  const Value* source = zel->is_object() ? zel->find("source") : nullptr;
  if (source == nullptr) return "zel marketplace has no source entry";
  if (!source->is_object()) return std::nullopt;
  const Value* kind = source->find("source");
  if (kind == nullptr || !kind->is_string() || kind->as_string() != "directory") return std::nullopt;
  const Value* path = source->find("path");
  if (path == nullptr || !path->is_string()) return "zel marketplace directory source has no path";
  if (!directory_exists(path->as_string())) return "directory source is missing: " + path->as_string();
  return std::nullopt;
}

void collect_command_objects(const Value& v, std::vector<const Value*>& out) {
  if (v.is_object()) {
    if (v.find("command") != nullptr) out.push_back(&v);
    for (const auto& [key, member] : v.members())
      collect_command_objects(member, out);
  } else if (v.is_array()) {
    for (const Value& item : v.items())
      collect_command_objects(item, out);
  }
}

constexpr std::string_view kCurrentFragments[] = {
    R"(home="${HOME:-}")",
    R"(xdg="${XDG_DATA_HOME:-${home:+$home/.local/share}}")",
    "${home:+$home/Library/Application Support/zel/bin/zel}",
    "${xdg:+$xdg/zel/bin/zel}",
    "cygpath -u",
    "${LOCALAPPDATA:-}",
    "${USERPROFILE:-}",
    "${la:+$la/zel/bin/zel.exe}",
    "${la:+$la/Programs/zel/bin/zel.exe}",
    "${up:+$up/zel/bin/zel.exe}",
    "${up:+$up/Programs/zel/bin/zel.exe}",
    "command -v zel.exe",
};

bool is_current_hook(const Value& object) {
  const Value& command = *object.find("command");
  if (!command.is_string()) return false;
  const std::string& text = command.as_string();
  if (std::ranges::all_of(kCurrentFragments,
                          [&](std::string_view f) { return text.find(f) != std::string::npos; }))
    return true;
  if (text != "zel") return false;
  const Value* args = object.find("args");
  if (args == nullptr || !args->is_array()) return false;
  const auto& items = args->items();
  if (items.size() != 4 && items.size() != 5) return false;
  if (!std::ranges::all_of(items, [](const Value& i) { return i.is_string(); })) return false;
  if (items[0].as_string() != "hook" || items[1].as_string() != "claudecode" ||
      items[2].as_string() != "--event" || items[3].as_string().empty())
    return false;
  return items.size() == 4 || items[4].as_string() == "--ask";
}

// Unicode white space at the start of UTF-8 text (ASCII blanks and the
// common multi-byte spaces).
std::string_view trim_leading_space(std::string_view s) {
  static constexpr std::string_view kWide[] = {
      "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
      "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
  for (;;) {
    if (!s.empty() && (s[0] == ' ' || (s[0] >= '\t' && s[0] <= '\r'))) {
      s.remove_prefix(1);
      continue;
    }
    const auto wide = std::ranges::find_if(kWide, [&](std::string_view w) { return s.starts_with(w); });
    if (wide == std::end(kWide)) return s;
    s.remove_prefix(wide->size());
  }
}

enum class HookForm { Ok, Stale, Unknown };

HookForm classify_hook_commands(std::string_view text) {
  auto doc = detail::parse_document(text);
  if (!doc) return HookForm::Unknown;
  std::vector<const Value*> objects;
  collect_command_objects(*doc, objects);
  if (objects.empty()) return HookForm::Unknown;
  if (std::ranges::all_of(objects, [](const Value* o) { return is_current_hook(*o); })) return HookForm::Ok;
  std::vector<std::string_view> commands;
  for (const Value* o : objects) {
    const Value& c = *o->find("command");
    if (!c.is_string()) return HookForm::Unknown;
    commands.push_back(c.as_string());
  }
  if (std::ranges::all_of(commands, [](std::string_view c) {
        return c.find("Library/Application Support/zel/bin/zel") != std::string_view::npos &&
               c.find("${XDG_DATA_HOME:-$HOME/.local/share}/zel/bin/zel") != std::string_view::npos;
      }))
    return HookForm::Stale;
  if (std::ranges::any_of(commands, [](std::string_view c) {
        return trim_leading_space(c).starts_with("zel hook claudecode");
      }))
    return HookForm::Stale;
  return HookForm::Unknown;
}

} // namespace

HomeEnvironment capture_home_environment() {
  HomeEnvironment env;
  if (auto home = env_non_empty("HOME"))
    env.home = fs::path(*home);
  else if (auto profile = env_non_empty("USERPROFILE"))
    env.home = fs::path(*profile);
  else if (auto drive = env_non_empty("HOMEDRIVE"), hpath = env_non_empty("HOMEPATH"); drive && hpath)
    env.home = fs::path(*drive + *hpath);
  env.path = env_text("PATH");
  return env;
}

bool claude_host_present(const HomeEnvironment& env, const fs::path& claude_dir) {
  if (directory_exists(claude_dir)) return true;
  if (!env.path) return false;
  const auto entries = detail::split_path_list(*env.path);
  for (std::string_view name : {"claude.cmd", "claude.exe", "claude"}) {
    for (const std::string& entry : entries)
      if (file_exists(fs::path(entry) / name)) return true;
  }
  return false;
}

bool version_segments_less(std::string_view a, std::string_view b) {
  return parse_version_segments(a) < parse_version_segments(b);
}

bool version_less(std::string_view a, std::string_view b) {
  const auto sa = parse_version_segments(a), sb = parse_version_segments(b);
  if (sa != sb) return sa < sb;
  return a < b;
}

HookCliVerdict probe_claude_integration(const HomeEnvironment& env,
                                        const std::optional<std::string>& shipped_version) {
  if (!env.home)
    return HookHostMissing{std::string(kHostName), {"HOME", "USERPROFILE", "HOMEDRIVE+HOMEPATH"}};
  const fs::path claude_dir = *env.home / ".claude";
  if (!claude_host_present(env, claude_dir))
    return HookHostMissing{std::string(kHostName), {detail::display(claude_dir), "PATH: claude"}};

  const fs::path records = *env.home / ".claude/plugins/installed_plugins.json";
  const fs::path cache = *env.home / ".claude/plugins/cache" / "zel" / "orvo-peer";
  std::optional<std::string> installed;
  if (auto bytes = detail::read_whole_file(records)) {
    if (auto doc = detail::parse_document(*bytes)) {
      if (const Value* entry = find_plugin_entry(*doc)) installed = find_version_string(*entry);
    }
  }

  if (!installed) {
    auto names = list_cached_versions(cache);
    if (names.empty()) return HookMissing{{detail::display(cache), detail::display(records)}};
    std::ranges::sort(names, [](const std::string& a, const std::string& b) { return version_less(a, b); });
    return HookInactiveCache{names.back(), detail::display(cache / names.back() / "hooks" / "hooks.json")};
  }

  const fs::path hooks = cache / *installed / "hooks" / "hooks.json";
  const std::string hooks_path = detail::display(hooks);
  auto hooks_text = detail::read_whole_file(hooks);
  if (!hooks_text || platform::utf8_lossy(*hooks_text) != *hooks_text) return HookMissing{{hooks_path}};

  if (auto problem = check_marketplace_registration(claude_dir / "plugins" / "known_marketplaces.json"))
    return HookUnknown{*installed, hooks_path,
                       "zel marketplace registration is broken: " + *problem +
                           "; run `zel plugin update --source <zel marketplace path>` or `zel plugin install "
                           "--source <zel marketplace path>`"};

  if (shipped_version && version_segments_less(*installed, *shipped_version))
    return HookOutdated{*installed, *shipped_version, hooks_path};

  switch (classify_hook_commands(*hooks_text)) {
  case HookForm::Ok:
    return HookOk{*installed, hooks_path};
  case HookForm::Stale:
    return HookStale{*installed, hooks_path};
  case HookForm::Unknown:
    break;
  }
  return HookUnknown{*installed, hooks_path, "hooks.json does not contain recognizable zel hook commands"};
}

std::string describe_hook_verdict(const HookCliVerdict& verdict) {
  return json::to_compact_text(verdict);
}

CurrentClaudeSessionVerdict current_claude_session_verdict(const std::optional<std::string>& host,
                                                           std::optional<std::uint32_t> pid) {
  if (!host || trim_leading_space(*host).empty()) return SessionNotRequested{};
  if (*host != kHostName) return SessionUnsupportedHost{*host};
  if (!pid) return SessionNotRequested{};
  const std::string name(kHostName);
  if (*pid == 0) return SessionHostPidMissing{name, 0};
  // A process that has ended but was not reaped yet still has its entry; its
  // state letter (after the command name's closing parenthesis) is Z.
  auto stat = detail::read_whole_file("/proc/" + std::to_string(*pid) + "/stat");
  if (!stat) return SessionHostPidMissing{name, *pid};
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos || close + 2 >= stat->size() || (*stat)[close + 2] == 'Z')
    return SessionHostPidMissing{name, *pid};
  return SessionHostPidLive{name, *pid};
}

} // namespace zel::setup

using namespace zel::json;
using namespace zel::setup;

ZEL_JSON_DEFINE(
    HookCliVerdict,
    tagged_enum<Self>("HookCliVerdict", "zel_setup::claude")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(struct_variant<HookHostMissing>("HostMissing", field("host", &HookHostMissing::host),
                                                  field("checked", &HookHostMissing::checked)),
                  struct_variant<HookMissing>("Missing", field("checked", &HookMissing::checked)),
                  struct_variant<HookInactiveCache>("InactiveCache",
                                                    field("version", &HookInactiveCache::version),
                                                    field("hooks_path", &HookInactiveCache::hooks_path)),
                  struct_variant<HookStale>("Stale", field("version", &HookStale::version),
                                            field("hooks_path", &HookStale::hooks_path)),
                  struct_variant<HookOutdated>("Outdated", field("installed", &HookOutdated::installed),
                                               field("bundled", &HookOutdated::bundled),
                                               field("hooks_path", &HookOutdated::hooks_path)),
                  struct_variant<HookOk>("Ok", field("version", &HookOk::version),
                                         field("hooks_path", &HookOk::hooks_path)),
                  struct_variant<HookUnknown>("Unknown", field("version", &HookUnknown::version),
                                              field("hooks_path", &HookUnknown::hooks_path),
                                              field("reason", &HookUnknown::reason))))

ZEL_JSON_DEFINE(
    CurrentClaudeSessionVerdict,
    tagged_enum<Self>("CurrentClaudeSessionVerdict", "zel_setup::claude")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(unit_variant<SessionNotRequested>("NotRequested"),
                  struct_variant<SessionUnsupportedHost>("UnsupportedHost",
                                                         field("host", &SessionUnsupportedHost::host)),
                  struct_variant<SessionHostPidLive>("HostPidLive", field("host", &SessionHostPidLive::host),
                                                     field("pid", &SessionHostPidLive::pid)),
                  struct_variant<SessionHostPidMissing>("HostPidMissing",
                                                        field("host", &SessionHostPidMissing::host),
                                                        field("pid", &SessionHostPidMissing::pid))))
