#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/command_line.hpp"

#include <gtest/gtest.h>

#include <map>

namespace zel::desktop {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;

EnvLookup lookup(const Env& env) {
  return [env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ConfigDir, OverrideBeatsEnvironmentAndIsTakenUnchanged) {
  Env env{{"ZEL_CONFIG_DIR", "/from/env"}, {"HOME", "/home/u"}};
  EXPECT_EQ(resolve_config_dir_in(fs::path("/from/option"), lookup(env)), "/from/option");
  EXPECT_EQ(resolve_config_dir_in(fs::path(""), lookup(env)), "");
}

TEST(ConfigDir, ZelConfigDirNamesTheDirectoryItself) {
  EXPECT_EQ(resolve_config_dir_in(std::nullopt, lookup({{"ZEL_CONFIG_DIR", "/cfg"}, {"HOME", "/h"}})),
            "/cfg");
  EXPECT_EQ(resolve_config_dir_in(std::nullopt, lookup({{"ZEL_CONFIG_DIR", ""}, {"HOME", "/h"}})), "");
}

TEST(ConfigDir, UnixProfileBase) {
  struct Case {
    Env env;
    fs::path expected;
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/h"}}, "/xdg"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share"},
      {{{"HOME", "/h"}}, "/h/.local/share"},
      {{{"HOME", ""}}, "."},
      {{}, "."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(unix_profile_base(lookup(c.env)), c.expected);
#ifndef _WIN32
  EXPECT_EQ(resolve_config_dir_in(std::nullopt, lookup({{"HOME", "/h"}})), "/h/.local/share/zel");
  EXPECT_EQ(resolve_config_dir_in(std::nullopt, lookup({})), "./zel");
#endif
}

TEST(ConfigDir, WindowsProfileBase) {
  struct Case {
    Env env;
    fs::path expected;
  };
  const Case cases[] = {
      {{{"LOCALAPPDATA", "C:/L"}, {"USERPROFILE", "C:/U"}}, "C:/L"},
      {{{"LOCALAPPDATA", ""}, {"USERPROFILE", "C:/U"}}, ""}, // present but empty still wins
      {{{"USERPROFILE", "C:/U"}, {"HOMEDRIVE", "D:"}, {"HOMEPATH", "/p"}}, "C:/U"},
      {{{"HOMEDRIVE", "D:"}, {"HOMEPATH", "/p"}}, "D:/p"},
      {{{"HOMEDRIVE", "D:"}}, "."},
      {{{"HOMEDRIVE", ""}, {"HOMEPATH", "/p"}}, "."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(windows_profile_base(lookup(c.env)), c.expected);
  // The folder is appended as one component: an empty base gives the relative "zel".
  EXPECT_EQ(windows_profile_base(lookup({{"LOCALAPPDATA", ""}})) / "zel", "zel");
}

TEST(CommandLine, ConfigDirScan) {
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {{"prog", "--config-dir"}, std::nullopt},
      {{"prog", "--config-dir=", "--tray"}, ""},
      {{"prog", "--config-dir", "a", "--config-dir", "b"}, "a"},
      {{"prog", "--config-dir=a", "--config-dir", "b"}, "a"},
      {{"prog", "--config-dir", "--tray"}, "--tray"},
      {{"prog", "--CONFIG-DIR", "x"}, std::nullopt},
      {{"prog", "--config-dirx", "x"}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scan_config_dir_option(c.args), c.expected);
}

TEST(CommandLine, TrayScanIsIndependentOfConfigDir) {
  EXPECT_TRUE(scan_tray_option({"prog", "--config-dir", "--tray"}));
  EXPECT_FALSE(scan_tray_option({"prog", "--tray=1", "--TRAY"}));
}

} // namespace
} // namespace zel::desktop
