// The `zel` tool commands through the dispatch seam, against the stand-in
// `zel` beside the test as the shipped tool, in a temporary HOME.
#include "core_fixture.hpp"

#include "zel/desktop/cli_install/cli_discovery.hpp"
#include "zel/desktop/integration_setup/integration_setup.hpp"
#include "zel/desktop/tool_setup/tool_setup.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zel::desktop::testing {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class ToolCommands : public CoreTest {
protected:
  ToolCommands()
      : CoreTest({tool_command_family(), integration_command_family(default_integration_environment())}) {}

  fs::path home = dir.path / "home";
  fs::path zel = fs::path(ZEL_BIN_DIR) / "zel";
  fs::path log = dir.path / "zel.log";
  std::shared_ptr<AppState> state;

  void SetUp() override {
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("SHELL", "/bin/sh", 1);
    ::setenv("ZEL_INSTALL_STATE_DIR", (dir.path / "state").c_str(), 1);
    ::setenv("ZEL_STUB_LOG", log.c_str(), 1);
    ::setenv("ZEL_STUB_STATE", (dir.path / "copilot-installed").c_str(), 1);
    for (const char* name : {"ZEL_STUB_OUTPUT", "ZEL_STUB_EXIT", "ZEL_STUB_VERSION", "XDG_DATA_HOME"})
      ::unsetenv(name);
    state = manage_state();
  }
  // The value of a resolved call, else its rejection.
  std::string value(const std::string& command, const std::string& args = "{}") {
    auto outcome = call(command, args);
    return (outcome.resolved ? "" : "rejected: ") + outcome.json;
  }
};

TEST_F(ToolCommands, CopilotStatusAndInstall) {
  EXPECT_NE(value("copilot_status").find(R"({"kind":"ready","report":{"copilot_cli":{"installed":false)"),
            std::string::npos);
  EXPECT_NE(value("install_copilot_integration")
                .find(R"({"kind":"done","report":{"copilot_cli":{"installed":true)"),
            std::string::npos);

  ::setenv("ZEL_STUB_OUTPUT", "{} x", 1);
  EXPECT_EQ(
      value("install_copilot_integration"),
      R"({"kind":"failed","stage":"install","reason":"`)" + zel.string() +
          R"( copilot install --json` returned invalid JSON: trailing characters at line 1 column 4\nstdout:\n{} x"})");
  ::setenv("ZEL_STUB_OUTPUT", "", 1);
  ::setenv("ZEL_STUB_EXIT", "3", 1);
  EXPECT_EQ(value("copilot_status"), R"({"kind":"failed","reason":"`)" + zel.string() +
                                         R"( copilot status --json` failed with exit status: 3"})");
  EXPECT_EQ(read(log), "copilot status --json\ncopilot install --json\ncopilot status --json\n"
                       "copilot install --json\ncopilot status --json\n");
}

TEST_F(ToolCommands, ClaudePluginRunsTheToolWithTheSource) {
  // No marketplace ships beside the test: an install needs a source.
  EXPECT_EQ(
      value("resolve_claude_plugin_installer", R"({"action":"install","source":"  "})"),
      R"({"kind":"failed","reason":"Bundled Claude plugin marketplace was not found in this app build"})");
  EXPECT_EQ(
      value("install_claude_plugin", R"({"action":"install"})"),
      R"({"kind":"failed","stage":"resolveInstaller","reason":"Bundled Claude plugin marketplace was not found in this app build"})");
  EXPECT_EQ(value("resolve_claude_plugin_installer", R"({"action":"update","source":null})"),
            R"({"kind":"resolved","installer":")" + zel.string() + R"("})");
  EXPECT_EQ(value("install_claude_plugin", R"({"action":"install","source":" /m p "})"),
            R"({"kind":"done"})");
  EXPECT_EQ(value("install_claude_plugin", R"({"action":"update"})"), R"({"kind":"done"})");
  ::setenv("ZEL_STUB_EXIT", "1", 1);
  EXPECT_EQ(value("install_claude_plugin", R"({"action":"update","source":"/m"})"),
            R"({"kind":"failed","stage":"install","reason":"`)" + zel.string() +
                R"( plugin update --source /m` failed with exit status: 1"})");
  EXPECT_EQ(read(log), "plugin install --source /m p\nplugin update\nplugin update --source /m\n");
  EXPECT_TRUE(value("install_claude_plugin", R"({"action":"reinstall"})").starts_with("rejected: "));
}

TEST_F(ToolCommands, PluginArgumentsAndMarketplace) {
  using Lists = std::vector<std::vector<std::string>>;
  EXPECT_EQ(claude_plugin_install_args(ClaudePluginAction::Install, " ", fs::path("/shipped")),
            (Lists{{"plugin", "install", "--source", "/shipped"}}));
  EXPECT_EQ(claude_plugin_install_args(ClaudePluginAction::Update, std::nullopt, std::nullopt),
            (Lists{{"plugin", "update"}}));
  const fs::path market = dir.path / "market";
  write(market / ".claude-plugin" / "marketplace.json", "{}");
  EXPECT_FALSE(is_plugin_marketplace_dir(market));
  write(market / "plugins" / "orvo-peer" / ".claude-plugin" / "plugin.json", R"({"version":2})");
  EXPECT_TRUE(is_plugin_marketplace_dir(market));
  EXPECT_FALSE(plugin_marketplace_version(market));
  write(market / "plugins" / "orvo-peer" / ".claude-plugin" / "plugin.json",
        R"({"name":"orvo-peer","version":"1.2.0"})");
  EXPECT_EQ(plugin_marketplace_version(market), "1.2.0");
}

TEST_F(ToolCommands, VersionAndResolution) {
  ::setenv("ZEL_STUB_VERSION", "9.9.9-dev", 1);
  EXPECT_EQ(value("cli_version"), R"("9.9.9-dev")");
  const auto resolution = value("cli_resolution");
  EXPECT_TRUE(resolution.starts_with(R"({"platform":{"kind":"linux"},"terminal":{"kind":)")) << resolution;
  EXPECT_NE(resolution.find(R"("current_session":{"kind":"notRequested"})"), std::string::npos) << resolution;
  EXPECT_NE(resolution.find(R"("hook":{"kind":"hostMissing")"), std::string::npos) << resolution;
}

// With no shipped copy, a `zel` on PATH is used once it answers `--version`.
TEST_F(ToolCommands, WithoutTheShippedCopyTheToolOnPathIsUsed) {
  const fs::path bin = dir.path / "path-bin";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  write(bin / "zel", "#!/bin/sh\n[ \"$1\" = --version ] && echo 'zel 1.0.0'\n");
  fs::permissions(bin / "zel", fs::perms::owner_all);
  auto answered = locate_setup_tool(std::nullopt);
  write(bin / "zel", "#!/bin/sh\nexit 1\n");
  auto silent = locate_setup_tool(std::nullopt);
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(answered) << answered.error();
  EXPECT_EQ(*answered, fs::path("zel"));
  ASSERT_TRUE(silent) << silent.error();
  EXPECT_NE(*silent, fs::path("zel")); // passed over for a copy that is there
  EXPECT_EQ(locate_setup_tool(fs::path("/opt/shipped/zel")).value(), fs::path("/opt/shipped/zel"));
}

TEST_F(ToolCommands, InstallAndUninstallPublishTheManagedStatus) {
  const fs::path target = home / ".local" / "bin" / "zel";
  EXPECT_TRUE(value("install_cli", R"({"scope":"user"})").starts_with("rejected: "));
  EXPECT_EQ(value("install_cli", R"({"scope":"userLocal"})"),
            R"({"kind":"repaired","path":")" + target.string() + R"("})");
  EXPECT_EQ(read(target), read(zel));
  auto published = events.payloads("integration-setup-event");
  ASSERT_EQ(published.size(), 1u);
  EXPECT_NE(published[0].find(R"("cli":{"ready":true,"failure":null,"terminal_shadowing":null})"),
            std::string::npos)
      << published[0];
  EXPECT_EQ(value("install_cli"), R"({"kind":"repaired","path":")" + target.string() + R"("})");

  write(target, "mine");
  EXPECT_EQ(value("uninstall_cli"), R"({"kind":"notOurs","existing":")" + target.string() + R"("})");
  published = events.payloads("integration-setup-event");
  EXPECT_NE(published.back().find("Zel did not remove the command at " + target.string() + "."),
            std::string::npos)
      << published.back();
  fs::remove(target);
  EXPECT_EQ(value("uninstall_cli"), R"({"kind":"removed","path":")" + target.string() + R"("})");
  EXPECT_EQ(value("uninstall_cli"), R"({"kind":"notInstalled"})");
  EXPECT_EQ(read(home / ".profile").find(".local/bin"), std::string::npos);
}

} // namespace
} // namespace zel::desktop::testing
