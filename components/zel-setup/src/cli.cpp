#include "zel/setup/cli.hpp"

#include <cstdlib>
#include <unistd.h>

#include "json_document.hpp"
#include "zel/json/define.hpp"
#include "zel/platform/env.hpp"
#include "zel/platform/process.hpp"

namespace zel::setup {

namespace fs = std::filesystem;

namespace {

using zel::platform::env_text;

constexpr std::string_view kCliName = "zel";
constexpr std::chrono::seconds kLoginShellLimit{5};
constexpr std::chrono::seconds kVersionProbeLimit{10};

// Components that name something: repeated separators and "." left out.
std::vector<std::string> components(const fs::path& p) {
  std::vector<std::string> out;
  for (const auto& part : p) {
    if (part.empty() || part == ".") continue;
    out.push_back(part.native());
  }
  return out;
}

std::optional<std::string> login_shell_path() {
  std::string shell = env_text("SHELL").value_or("");
  if (shell.empty()) shell = "/bin/sh";
  std::vector<std::string> args{"-i"};
  for (const char* name : {"HOME", "USER", "SHELL"})
    if (auto v = env_text(name)) args.push_back(std::string(name) + "=" + *v);
  args.insert(args.end(), {shell, "-l", "-c", R"(printf %s "$PATH")"});
  auto run = platform::run_program("env", args, {}, kLoginShellLimit);
  if (!run || run->timed_out || run->exit_code != 0 || run->out.empty()) return std::nullopt;
  return run->out;
}

} // namespace

std::optional<PersistentPath> read_persistent_path() {
  if (auto value = login_shell_path()) return PersistentPath{*value, false};
  if (auto value = env_text("PATH")) return PersistentPath{*value, true};
  return std::nullopt;
}

std::optional<fs::path> find_on_path(const std::optional<std::string>& path, std::string_view name) {
  if (!path) return std::nullopt;
  for (const std::string& entry : detail::split_path_list(*path)) {
    const fs::path candidate = entry.empty() ? fs::path(name) : fs::path(entry) / name;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

bool same_path_components(const fs::path& a, const fs::path& b) {
  return components(a) == components(b);
}

std::vector<std::string> path_list_entries(std::string_view value) {
  return detail::split_path_list(value);
}

bool same_file_path(const fs::path& a, const fs::path& b) {
  if (same_path_components(a, b)) return true;
  std::error_code ea, eb;
  const fs::path ca = fs::canonical(a, ea), cb = fs::canonical(b, eb);
  return !ea && !eb && same_path_components(ca, cb);
}

std::optional<std::string> probe_cli_version(const fs::path& exe) {
  auto run = platform::run_program(exe, {"--version"}, {}, kVersionProbeLimit);
  if (!run || run->timed_out || run->exit_code != 0 || !detail::is_utf8(run->out)) return std::nullopt;
  std::string_view out = run->out;
  const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!out.empty() && is_space(out.back()))
    out.remove_suffix(1);
  std::size_t start = out.size();
  while (start > 0 && !is_space(out[start - 1]))
    --start;
  if (start == out.size()) return std::nullopt;
  return std::string(out.substr(start));
}

TerminalCliVerdict decide_terminal_verdict(const std::optional<std::string>& terminal_path,
                                           const std::optional<ManagedCliPaths>& managed,
                                           const std::optional<fs::path>& app_cli) {
  const auto found = find_on_path(terminal_path, kCliName);
  if (!found) {
    if (!managed) return TerminalMissing{};
    std::error_code ec;
    const auto link_status = fs::symlink_status(managed->managed(), ec);
    if (ec || !fs::exists(link_status)) return TerminalMissing{};
    const auto status = fs::status(managed->managed(), ec);
    if (ec || !fs::exists(status)) return TerminalDanglingOurs{detail::display(managed->managed())};
    return TerminalMissing{};
  }
  const bool ours = (app_cli && same_file_path(*found, *app_cli)) ||
                    (managed && managed->target && same_file_path(*found, *managed->target)) ||
                    (managed && same_file_path(*found, managed->hook));
  if (ours) return TerminalOurs{detail::display(*found), probe_cli_version(*found)};

  TerminalForeign foreign{detail::display(*found), probe_cli_version(*found), false, std::nullopt};
  if (managed) {
    std::error_code ec;
    if (fs::exists(managed->managed(), ec)) foreign.ours = detail::display(managed->managed());
  }
  if (foreign.ours) {
    const fs::path found_dir = found->parent_path(), managed_dir = managed->managed().parent_path();
    std::optional<std::size_t> found_at, managed_at;
    const auto entries = detail::split_path_list(*terminal_path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!found_at && same_path_components(entries[i], found_dir)) found_at = i;
      if (!managed_at && same_path_components(entries[i], managed_dir)) managed_at = i;
    }
    foreign.shadows_ours = found_at && managed_at && *found_at < *managed_at;
  }
  return foreign;
}

CliResolution resolve_terminal_cli(const std::optional<ManagedCliPaths>& managed,
                                   const std::optional<fs::path>& app_cli,
                                   const CliResolutionRequest& request) {
  const auto terminal_path = read_persistent_path();
  const HomeEnvironment home = capture_home_environment();
  CliResolution out;
  out.platform = PlatformLinux{};
  out.terminal = decide_terminal_verdict(
      terminal_path ? std::optional<std::string>(terminal_path->value) : std::nullopt, managed, app_cli);
  out.hook = probe_claude_integration(home, request.plugin_version);
  out.current_session = current_claude_session_verdict(request.host, request.pid);
  out.statusline = read_statusline_state(home);
  return out;
}

} // namespace zel::setup

using namespace zel::json;
using namespace zel::setup;

ZEL_JSON_DEFINE(PlatformEnvironment,
                tagged_enum<Self>("PlatformEnvironment", "zel_setup::cli")
                    .tag("kind")
                    .rename_all(Rename::CamelCase)
                    .variants(unit_variant<PlatformMacos>("Macos"), unit_variant<PlatformLinux>("Linux"),
                              struct_variant<PlatformWsl>("Wsl", field("distro", &PlatformWsl::distro),
                                                          field("windows_interop",
                                                                &PlatformWsl::windows_interop)),
                              unit_variant<PlatformWindows>("Windows"),
                              struct_variant<PlatformOther>("Other", field("os", &PlatformOther::os))))

ZEL_JSON_DEFINE(
    TerminalCliVerdict,
    tagged_enum<Self>("TerminalCliVerdict", "zel_setup::cli")
        .tag("kind")
        .rename_all(Rename::CamelCase)
        .variants(unit_variant<TerminalMissing>("Missing"),
                  struct_variant<TerminalOurs>("Ours", field("path", &TerminalOurs::path),
                                               field("version", &TerminalOurs::version)),
                  struct_variant<TerminalForeign>("Foreign", field("path", &TerminalForeign::path),
                                                  field("version", &TerminalForeign::version),
                                                  field("shadows_ours", &TerminalForeign::shadows_ours),
                                                  field("ours", &TerminalForeign::ours)),
                  struct_variant<TerminalDanglingOurs>("DanglingOurs",
                                                       field("path", &TerminalDanglingOurs::path))))

ZEL_JSON_DEFINE(CliResolution,
                record<Self>("CliResolution", "zel_setup::cli")
                    .fields(field("platform", &Self::platform).defaulted(+[] {
                      return PlatformEnvironment(PlatformLinux{});
                    }),
                            field("terminal", &Self::terminal), field("hook", &Self::hook),
                            field("current_session", &Self::current_session),
                            field("statusline", &Self::statusline)
                                .defaulted(+[] { return StatuslineVerdict(StatuslineMissing{}); })
                                .doc("Claude Code statusLine integration (the plan-limit gauge feed).")))
