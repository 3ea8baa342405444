#include "zel/setup/statusline.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::setup;

ZEL_JSON_DEFINE(
    StatuslineVerdict,
    tagged_enum<Self>("StatuslineVerdict", "zel_setup::statusline")
        .doc("Where the Claude Code statusLine stands relative to zel's integration.")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(
            struct_variant<StatuslineInstalled>("Installed", field("chained", &StatuslineInstalled::chained)),
            struct_variant<StatuslineCustomPresent>("CustomPresent",
                                                    field("command", &StatuslineCustomPresent::command)),
            unit_variant<StatuslineMissing>("Missing"), unit_variant<StatuslineHostMissing>("HostMissing")))

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "json_document.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/setup/claude.hpp"

namespace zel::setup {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOwnMarker = "statusline --pid";
constexpr std::string_view kChainName = "zel-statusline-chain.sh";

bool is_own(std::string_view command) {
  return command.find(kOwnMarker) != std::string_view::npos;
}

const json::Value* statusline_command_value(const json::Value& root) {
  const json::Value* line = root.is_object() ? root.find("statusLine") : nullptr;
  return line != nullptr && line->is_object() ? line->find("command") : nullptr;
}

std::string system_text(const std::error_code& ec) {
  return ec.message();
}

} // namespace

std::string statusline_command(bool chained) {
  std::string c;
  c +=
      R"~(wpath(){ [ -n "${1:-}" ] || return 0; if command -v cygpath >/dev/null 2>&1; then cygpath -u "$1" 2>/dev/null || printf '%s\n' "$1"; else printf '%s\n' "$1"; fi; })~";
  for (std::string_view clause : {
           R"~(home="${HOME:-}")~",
           R"~(xdg="${XDG_DATA_HOME:-${home:+$home/.local/share}}")~",
           R"~(la="$(wpath "${LOCALAPPDATA:-}")")~",
           R"~(up="$(wpath "${USERPROFILE:-}")")~",
           R"~(wh="$(wpath "${HOMEDRIVE:-}${HOMEPATH:-}")")~",
           R"~(agent_home="$(wpath "$home")")~",
           R"~([ -n "$agent_home" ] || agent_home="$up")~",
           R"~([ -n "$agent_home" ] || agent_home="$wh")~",
       }) {
    c += "; ";
    c += clause;
  }
  c += "; for p in";
  for (std::string_view candidate : {
           R"~("${home:+$home/Library/Application Support/zel/bin/zel}")~",
           R"~("${xdg:+$xdg/zel/bin/zel}")~",
           R"~("${la:+$la/zel/bin/zel.exe}")~",
           R"~("${la:+$la/Programs/zel/bin/zel.exe}")~",
           R"~("${up:+$up/zel/bin/zel.exe}")~",
           R"~("${up:+$up/Programs/zel/bin/zel.exe}")~",
           R"~("$(command -v zel 2>/dev/null || true)")~",
           R"~("$(command -v zel.exe 2>/dev/null || true)")~",
           R"~("${home:+$home/.local/bin/zel}")~",
           "/opt/homebrew/bin/zel",
           "/usr/local/bin/zel",
           R"~("${home:+$home/.zel/bin/zel}")~",
       }) {
    c += ' ';
    c += candidate;
  }
  c += R"~(; do [ -n "$p" ] && [ -x "$p" ] && { "$p" statusline --pid $PPID)~";
  if (chained) c += R"~( --chain "$agent_home/.claude/zel-statusline-chain.sh")~";
  c += " 2>/dev/null || true; exit 0; }; done; true";
  return c;
}

std::expected<StatuslineWiring, std::string> install_claude_statusline(const fs::path& home, bool force) {
  const fs::path claude_dir = home / ".claude";
  const fs::path settings = claude_dir / "settings.json";
  const fs::path chain = claude_dir / kChainName;

  json::Value root = json::Value::object();
  if (auto bytes = detail::read_whole_file(settings)) {
    if (!detail::is_utf8(*bytes)) return std::unexpected(detail::display(settings) + " is not UTF-8 text");
    auto doc = detail::parse_document(*bytes);
    if (!doc) return std::unexpected(detail::display(settings) + " is not valid JSON: " + doc.error());
    root = std::move(*doc);
  } else if (bytes.error() != std::errc::no_such_file_or_directory) {
    // Starting from an empty document would lose the user's other settings.
    return std::unexpected(detail::display(settings) + " could not be read: " + system_text(bytes.error()));
  }
  if (root.is_null()) root = json::Value::object();
  if (!root.is_object()) return std::unexpected(detail::display(settings) + " does not hold a JSON object");

  bool chained = false;
  const json::Value* existing = statusline_command_value(root);
  if (existing != nullptr && existing->is_string() && !is_own(existing->as_string())) {
    if (!force) {
      std::error_code ec;
      fs::create_directories(claude_dir, ec);
      if (ec) return std::unexpected(system_text(ec));
      const std::string script = "#!/bin/sh\n" + existing->as_string() + "\n";
      if (auto written = platform::replace_file_contents(platform::final_link_target(chain), script,
                                                         ".zel-statusline-chain.", ".tmp");
          !written)
        return std::unexpected(system_text(written.error().code));
      chained = true;
    }
  } else if (!force) {
    chained = platform::path_presence(chain) == platform::PathPresence::Present;
  }

  json::Value line = json::Value::object({{"command", json::Value::string(statusline_command(chained))},
                                          {"padding", json::Value::unsigned_integer(0)},
                                          {"type", json::Value::string("command")}});
  auto& members = root.members();
  auto at = std::ranges::lower_bound(members, std::string_view("statusLine"), {},
                                     [](const auto& m) { return std::string_view(m.first); });
  if (at != members.end() && at->first == "statusLine")
    at->second = std::move(line);
  else
    members.emplace(at, "statusLine", std::move(line));

  std::error_code ec;
  fs::create_directories(claude_dir, ec);
  if (ec) return std::unexpected(system_text(ec));

  // Replaced through a temporary file beside the real one (after following a
  // link), so a crash leaves the old or the new settings, never a cut file;
  // the file keeps its mode.
  const fs::path target = platform::final_link_target(settings);
  std::optional<mode_t> mode;
  if (struct stat st{}; ::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  const std::string text = json::to_pretty_text(root) + "\n";
  if (auto written = platform::replace_file_contents(target, text, ".settings.", ".json.tmp", mode); !written)
    return std::unexpected(system_text(written.error().code));

  StatuslineWiring wiring{settings, std::nullopt};
  if (chained) wiring.chain_script = chain;
  return wiring;
}

StatuslineVerdict read_statusline_state(const HomeEnvironment& env) {
  if (!env.home) return StatuslineHostMissing{};
  const fs::path claude_dir = *env.home / ".claude";
  if (!claude_host_present(env, claude_dir)) return StatuslineHostMissing{};
  auto bytes = detail::read_whole_file(claude_dir / "settings.json");
  if (!bytes || !detail::is_utf8(*bytes)) return StatuslineMissing{};
  auto doc = detail::parse_document(*bytes);
  if (!doc) return StatuslineMissing{};
  const json::Value* command = statusline_command_value(*doc);
  if (command == nullptr || !command->is_string()) return StatuslineMissing{};
  if (is_own(command->as_string()))
    return StatuslineInstalled{command->as_string().find("--chain") != std::string::npos};
  return StatuslineCustomPresent{command->as_string()};
}

} // namespace zel::setup
