#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "zel/setup/claude.hpp"
#include "zel/setup/cli.hpp"
#include "zel/setup/statusline.hpp"

namespace zel::setup {
namespace {

namespace fs = std::filesystem;

} // namespace

void PrintTo(const HookCliVerdict& v, std::ostream* os) {
  *os << json::to_compact_text(v);
}
void PrintTo(const TerminalCliVerdict& v, std::ostream* os) {
  *os << json::to_compact_text(v);
}
void PrintTo(const CurrentClaudeSessionVerdict& v, std::ostream* os) {
  *os << json::to_compact_text(v);
}
void PrintTo(const StatuslineVerdict& v, std::ostream* os) {
  *os << json::to_compact_text(v);
}

namespace {

class SetupProbes : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-setup-XXXXXX";
    root_ = ::mkdtemp(pattern);
    home_ = root_ / "home";
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& p, std::string_view text, fs::perms perms = fs::perms(0644)) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, perms);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  HomeEnvironment env(std::optional<std::string> path = std::string("")) const { return {home_, path}; }
  fs::path claude() const { return home_ / ".claude"; }
  fs::path settings() const { return claude() / "settings.json"; }
  fs::path cache() const { return claude() / "plugins/cache/zel/orvo-peer"; }

  // An installed plug-in with a sound directory marketplace and `hooks` as its hooks file.
  void plugin(std::string_view version, std::string_view hooks) {
    write(claude() / "plugins/installed_plugins.json",
          R"({"plugins":{"orvo-peer@zel":[{"version":")" + std::string(version) + R"("}]}})");
    write(cache() / version / "hooks/hooks.json", hooks);
    fs::create_directories(root_ / "market");
    write(claude() / "plugins/known_marketplaces.json",
          "\xEF\xBB\xBF{\"zel\":{\"source\":{\"source\":\"directory\",\"path\":\"" +
              (root_ / "market").string() + "\"}}}");
  }

  fs::path root_, home_;
};

std::string current_hook_command() {
  return R"(home="${HOME:-}"; xdg="${XDG_DATA_HOME:-${home:+$home/.local/share}}"; )"
         R"(${home:+$home/Library/Application Support/zel/bin/zel} ${xdg:+$xdg/zel/bin/zel} cygpath -u )"
         R"(${LOCALAPPDATA:-} ${USERPROFILE:-} ${la:+$la/zel/bin/zel.exe} ${la:+$la/Programs/zel/bin/zel.exe} )"
         R"(${up:+$up/zel/bin/zel.exe} ${up:+$up/Programs/zel/bin/zel.exe} command -v zel.exe)";
}

std::string hooks_with(std::string_view commands) {
  return R"({"hooks":{"Stop":[)" + std::string(commands) + "]}}";
}

TEST_F(SetupProbes, PluginVerdicts) {
  EXPECT_EQ(probe_claude_integration({std::nullopt, std::nullopt}, std::nullopt),
            HookCliVerdict(HookHostMissing{"claudecode", {"HOME", "USERPROFILE", "HOMEDRIVE+HOMEPATH"}}));
  // No .claude folder; a `claude` directory on PATH does not count, a file does.
  fs::create_directories(root_ / "bin/claude");
  EXPECT_EQ(probe_claude_integration(env((root_ / "bin").string()), std::nullopt),
            HookCliVerdict(HookHostMissing{"claudecode", {claude().string(), "PATH: claude"}}));
  write(root_ / "bin2/claude", "");
  EXPECT_EQ(
      probe_claude_integration(env((root_ / "bin").string() + ":" + (root_ / "bin2").string()), std::nullopt),
      HookCliVerdict(
          HookMissing{{cache().string(), (claude() / "plugins/installed_plugins.json").string()}}));

  // Nothing recorded: the greatest cached version folder, links and files skipped.
  fs::create_directories(cache() / "0.9.9");
  fs::create_directories(cache() / "0.10.0");
  fs::create_directories(root_ / "elsewhere/9.9.9");
  fs::create_directory_symlink(root_ / "elsewhere/9.9.9", cache() / "9.9.9");
  write(cache() / "notes.txt", "");
  EXPECT_EQ(probe_claude_integration(env(), std::nullopt),
            HookCliVerdict(HookInactiveCache{"0.10.0", (cache() / "0.10.0/hooks/hooks.json").string()}));

  const std::string hooks = (cache() / "0.4.0/hooks/hooks.json").string();
  const std::string current = R"({"command":)" + json::to_compact_text(current_hook_command()) + "}";
  plugin("0.4.0",
         hooks_with(current + R"(,{"command":"zel","args":["hook","claudecode","--event","Stop","--ask"]})"));
  EXPECT_EQ(probe_claude_integration(env(), std::nullopt), HookCliVerdict(HookOk{"0.4.0", hooks}));
  EXPECT_EQ(probe_claude_integration(env(), "0.4"), HookCliVerdict(HookOk{"0.4.0", hooks}));
  EXPECT_EQ(probe_claude_integration(env(), "0.4.0.1"),
            HookCliVerdict(HookOutdated{"0.4.0", "0.4.0.1", hooks}));

  plugin("0.4.0", hooks_with(current + R"(,{"command":"  zel hook claudecode --event Stop"})"));
  EXPECT_EQ(probe_claude_integration(env(), std::nullopt), HookCliVerdict(HookStale{"0.4.0", hooks}));
  plugin("0.4.0", hooks_with(R"({"command":"zel","args":["hook","claudecode","--event",""]})"));
  EXPECT_EQ(probe_claude_integration(env(), std::nullopt),
            HookCliVerdict(
                HookUnknown{"0.4.0", hooks, "hooks.json does not contain recognizable zel hook commands"}));
  plugin("0.4.0", hooks_with(R"({"command":5})"));
  EXPECT_TRUE(std::holds_alternative<HookUnknown>(probe_claude_integration(env(), std::nullopt)));

  fs::remove(claude() / "plugins/known_marketplaces.json");
  const auto broken = probe_claude_integration(env(), "9");
  ASSERT_TRUE(std::holds_alternative<HookUnknown>(broken));
  EXPECT_EQ(
      std::get<HookUnknown>(broken).reason,
      "zel marketplace registration is broken: " + (claude() / "plugins/known_marketplaces.json").string() +
          " is missing; run `zel plugin update --source <zel marketplace path>` or `zel plugin install "
          "--source <zel marketplace path>`");
  write(claude() / "plugins/known_marketplaces.json", R"({"zel":{"source":{"source":"directory"}}})");
  EXPECT_NE(std::get<HookUnknown>(probe_claude_integration(env(), std::nullopt))
                .reason.find("zel marketplace directory source has no path;"),
            std::string::npos);

  fs::remove(cache() / "0.4.0/hooks/hooks.json");
  EXPECT_EQ(probe_claude_integration(env(), std::nullopt), HookCliVerdict(HookMissing{{hooks}}));
}

TEST(SetupVersions, SegmentsThenBytes) {
  EXPECT_TRUE(version_less("0.9.9", "0.10.0"));
  EXPECT_TRUE(version_less("1.2", "1.2.0"));
  EXPECT_TRUE(version_less("01", "1"));
  EXPECT_FALSE(version_segments_less("1.02", "1.2"));
  EXPECT_FALSE(version_segments_less("rc1.2", "0.2"));
  EXPECT_FALSE(version_segments_less("99999999999999999999999", "0"));
}

TEST(SetupSession, HostProbe) {
  EXPECT_EQ(current_claude_session_verdict(std::nullopt, 1),
            CurrentClaudeSessionVerdict(SessionNotRequested{}));
  EXPECT_EQ(current_claude_session_verdict("   ", 1), CurrentClaudeSessionVerdict(SessionNotRequested{}));
  EXPECT_EQ(current_claude_session_verdict(" claudecode", 1),
            CurrentClaudeSessionVerdict(SessionUnsupportedHost{" claudecode"}));
  EXPECT_EQ(current_claude_session_verdict("claudecode", std::nullopt),
            CurrentClaudeSessionVerdict(SessionNotRequested{}));
  EXPECT_EQ(current_claude_session_verdict("claudecode", 0),
            CurrentClaudeSessionVerdict(SessionHostPidMissing{"claudecode", 0}));
  const auto self = static_cast<std::uint32_t>(::getpid());
  EXPECT_EQ(current_claude_session_verdict("claudecode", self),
            CurrentClaudeSessionVerdict(SessionHostPidLive{"claudecode", self}));
  // A child that has ended but is not reaped yet is a zombie, not a live host.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::usleep(200000);
  EXPECT_EQ(
      current_claude_session_verdict("claudecode", static_cast<std::uint32_t>(child)),
      CurrentClaudeSessionVerdict(SessionHostPidMissing{"claudecode", static_cast<std::uint32_t>(child)}));
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST_F(SetupProbes, StatuslineInstallAndRead) {
  EXPECT_EQ(read_statusline_state(env()), StatuslineVerdict(StatuslineHostMissing{}));
  // A custom line moves into the chain script; other settings stay, in key order.
  write(settings(), R"({"z":2.50,"statusLine":{"command":"echo hi","extra":1},"a":[]})", fs::perms(0600));
  EXPECT_EQ(read_statusline_state(env()), StatuslineVerdict(StatuslineCustomPresent{"echo hi"}));
  auto wired = install_claude_statusline(home_, false);
  ASSERT_TRUE(wired) << wired.error();
  EXPECT_EQ(wired->chain_script, claude() / "zel-statusline-chain.sh");
  EXPECT_EQ(read(claude() / "zel-statusline-chain.sh"), "#!/bin/sh\necho hi\n");
  EXPECT_EQ(read(settings()), "{\n  \"a\": [],\n  \"statusLine\": {\n    \"command\": " +
                                  json::to_compact_text(statusline_command(true)) +
                                  ",\n    \"padding\": 0,\n"
                                  "    \"type\": \"command\"\n  },\n  \"z\": 2.5\n}\n");
  EXPECT_EQ(fs::status(settings()).permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(read_statusline_state(env()), StatuslineVerdict(StatuslineInstalled{true}));

  // Force drops the chain but leaves the script; the next plain install chains it again.
  ASSERT_TRUE(install_claude_statusline(home_, true));
  EXPECT_EQ(read_statusline_state(env()), StatuslineVerdict(StatuslineInstalled{false}));
  EXPECT_TRUE(fs::exists(claude() / "zel-statusline-chain.sh"));
  ASSERT_TRUE(install_claude_statusline(home_, false));
  EXPECT_EQ(read_statusline_state(env()), StatuslineVerdict(StatuslineInstalled{true}));
  fs::remove(claude() / "zel-statusline-chain.sh");
  EXPECT_FALSE(install_claude_statusline(home_, false)->chain_script);
}

TEST_F(SetupProbes, StatuslineWritesThroughLinkAndRefusesBadSettings) {
  // The settings file is a link into a dotfiles folder: the link stays, the target changes.
  const fs::path real = root_ / "dotfiles/settings.json";
  write(real, "null", fs::perms(0640));
  fs::create_directories(claude());
  fs::create_symlink(real, settings());
  ASSERT_TRUE(install_claude_statusline(home_, false));
  EXPECT_TRUE(fs::is_symlink(settings()));
  EXPECT_NE(read(real).find("statusline --pid"), std::string::npos);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);

  const std::string deep = std::string(128, '[') + std::string(128, ']');
  for (const std::string& bad : {std::string("{"), std::string("\xEF\xBB\xBF{}"), std::string("[1]"), deep,
                                 std::string("{} x"), std::string("{\"a\":\"\xFF\"}")}) {
    fs::remove(settings());
    write(settings(), bad);
    auto result = install_claude_statusline(home_, false);
    ASSERT_FALSE(result) << bad;
    EXPECT_NE(result.error().find(settings().string()), std::string::npos) << result.error();
    EXPECT_EQ(read(settings()), bad);
    EXPECT_EQ(read_statusline_state(env()), StatuslineVerdict(StatuslineMissing{}));
  }
  fs::remove(settings());
  write(settings(), std::string(127, '[') + std::string(127, ']'));
  EXPECT_FALSE(install_claude_statusline(home_, false)); // parses, but is no object
}

TEST_F(SetupProbes, TerminalVerdicts) {
  const fs::path a = root_ / "a", b = root_ / "b", managed = home_ / ".local/bin/zel";
  const std::string script = "#!/bin/sh\necho \"zel 0.4.0\"\n";
  write(a / "zel", "#!/bin/sh\nexit 1\n", fs::perms(0755));
  write(managed, script, fs::perms(0755));
  fs::create_directories(b / "zel"); // a directory of that name is passed over
  const ManagedCliPaths paths{root_ / "state/bin/zel", managed};

  EXPECT_EQ(decide_terminal_verdict(b.string(), std::nullopt, std::nullopt),
            TerminalCliVerdict(TerminalMissing{}));
  EXPECT_EQ(decide_terminal_verdict(b.string(), paths, std::nullopt), TerminalCliVerdict(TerminalMissing{}));
  const std::string path = b.string() + ":" + a.string() + "::" + managed.parent_path().string() + "/./";
  EXPECT_EQ(decide_terminal_verdict(path, paths, std::nullopt),
            TerminalCliVerdict(TerminalForeign{(a / "zel").string(), std::nullopt, true, managed.string()}));
  const std::string later = managed.parent_path().string() + ":" + a.string();
  EXPECT_EQ(decide_terminal_verdict(b.string() + ":" + a.string(), paths, std::nullopt),
            TerminalCliVerdict(TerminalForeign{(a / "zel").string(), std::nullopt, false, managed.string()}));
  EXPECT_EQ(decide_terminal_verdict(later, paths, std::nullopt),
            TerminalCliVerdict(TerminalOurs{managed.string(), "0.4.0"}));
  // Found through a link to the app's own CLI: ours, version from running it.
  fs::create_directories(root_ / "c");
  fs::create_symlink(managed, root_ / "c/zel");
  EXPECT_EQ(decide_terminal_verdict((root_ / "c").string(), std::nullopt, managed),
            TerminalCliVerdict(TerminalOurs{(root_ / "c/zel").string(), "0.4.0"}));

  fs::remove(managed);
  fs::create_symlink(root_ / "gone", managed);
  EXPECT_EQ(decide_terminal_verdict(b.string(), paths, std::nullopt),
            TerminalCliVerdict(TerminalDanglingOurs{managed.string()}));
  EXPECT_EQ(decide_terminal_verdict(path, paths, std::nullopt),
            TerminalCliVerdict(TerminalForeign{(a / "zel").string(), std::nullopt, false, std::nullopt}));
}

TEST_F(SetupProbes, VersionProbe) {
  const auto probe = [&](std::string_view body) {
    write(root_ / "v", "#!/bin/sh\n" + std::string(body) + "\n", fs::perms(0755));
    return probe_cli_version(root_ / "v");
  };
  EXPECT_EQ(probe("printf 'zel\\n 1.2.3 \\n'"), "1.2.3");
  EXPECT_EQ(probe("echo '   '"), std::nullopt);
  EXPECT_EQ(probe("printf 'zel \\377'"), std::nullopt);
  EXPECT_EQ(probe("echo zel 1; exit 1"), std::nullopt);
  EXPECT_EQ(probe_cli_version(root_ / "absent"), std::nullopt);
}

} // namespace
} // namespace zel::setup
