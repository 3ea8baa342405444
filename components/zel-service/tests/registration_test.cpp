#include "zel/service/registration.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zel::service {
namespace {

using Args = std::vector<std::string>;

TEST(ServiceCommandLine, SplitsQuotesEscapesAndWhiteSpace) {
  struct Case {
    std::string line;
    Args args;
  };
  const Case cases[] = {
      {R"("/opt/my apps/zeld" --config-dir "/home/u/zel dir")",
       {"/opt/my apps/zeld", "--config-dir", "/home/u/zel dir"}},
      {R"('/a b/zeld' x)", {"/a b/zeld", "x"}},
      {R"(a\ b c\"d)", {"a b", "c\"d"}},
      {R"('it\s' x)", {"it\\s", "x"}},
      {R"("" '' x)", {"x"}},
      {"a\t\u00a0b\u3000c", {"a", "b", "c"}},
      {"   ", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(split_service_command_line(c.line), c.args) << c.line;
}

TEST(ServiceCommandLine, ConfigDirAndProgram) {
  EXPECT_EQ(config_dir_from_command_line("/x/zeld --config-dir /c"), "/c");
  EXPECT_EQ(config_dir_from_command_line("/x/zeld --config-dir=/c"), std::nullopt);
  EXPECT_EQ(program_from_command_line("/x/zeld --config-dir=/c"), "/x/zeld");
  EXPECT_EQ(config_dir_from_command_line("/x/zeld --config-dir"), std::nullopt);
  EXPECT_EQ(config_dir_from_command_line("--config-dir /c"), "/c");
  EXPECT_EQ(program_from_command_line(" \"\" "), std::nullopt);
}

TEST(ServiceFiles, IniValueReadsTheNamedSectionOnly) {
  const std::string unit = "# comment\n[Unit]\nExecStart=/wrong\n[Service]\r\nType=simple\n"
                           "ExecStart = /x/zeld --config-dir /c \n[Install]\nWantedBy=default.target\n";
  EXPECT_EQ(ini_value(unit, "Service", "ExecStart"), "/x/zeld --config-dir /c");
  EXPECT_EQ(ini_value(unit, "Install", "WantedBy"), "default.target");
  EXPECT_EQ(ini_value(unit, "Service", "Missing"), std::nullopt);
  EXPECT_EQ(ini_value("[Service]\nExecStart=\n", "Service", "ExecStart"), std::nullopt);
  EXPECT_EQ(ini_value("ExecStart=/x\n", "Service", "ExecStart"), std::nullopt);
}

TEST(ServicePaths, NormalisationComparesWhatNamesTheSameDirectory) {
  EXPECT_TRUE(same_normalized_path("/home/u/zel/", "/home/u/zel"));
  EXPECT_TRUE(same_normalized_path("\"/home/u/zel\"", " /home/u/zel "));
  EXPECT_EQ(normalize_service_path("///"), "/");
  EXPECT_FALSE(same_normalized_path("/home/u/Zel", "/home/u/zel"));
  EXPECT_EQ(trim_unicode_space("\u2028 x y\u00a0\t"), "x y");
  EXPECT_EQ(trim_unicode_space("\xff"), "\xff");
}

TEST(ServicePaths, HomebrewOptMapping) {
  EXPECT_EQ(homebrew_opt_path("/home/linuxbrew/.linuxbrew/Cellar/zel/0.4.0/bin/zeld"),
            "/home/linuxbrew/.linuxbrew/opt/zel/bin/zeld");
  EXPECT_EQ(homebrew_opt_path("/usr/local/Cellar/zel/0.4.0/"), "/usr/local/opt/zel/");
  EXPECT_EQ(homebrew_opt_path("/usr/local/Cellar/zel/0.4.0"), std::nullopt);
  EXPECT_EQ(homebrew_opt_path("/usr/local/bin/zeld"), std::nullopt);
}

TEST(ServicePaths, StableDaemonPathPrefersTheOptLinkOfTheSameFile) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("zel-service-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Cellar/zel/1.0/bin");
  fs::create_directories(root / "opt");
  std::ofstream(root / "Cellar/zel/1.0/bin/zeld") << "x";
  fs::create_directory_symlink(root / "Cellar/zel/1.0", root / "opt/zel");
  const fs::path canonical_root = fs::canonical(root);
  EXPECT_EQ(stable_daemon_path(root / "Cellar/zel/1.0/bin/zeld"), canonical_root / "opt/zel/bin/zeld");
  // A missing file stays as given; a plain file resolves to its canonical form.
  EXPECT_EQ(stable_daemon_path(root / "nowhere/zeld"), root / "nowhere/zeld");
  std::ofstream(root / "zeld") << "x";
  EXPECT_EQ(stable_daemon_path(root / "opt/../zeld"), canonical_root / "zeld");
  fs::remove_all(root);
}

TEST(ServicePaths, AppBundlesAndOwnership) {
  EXPECT_TRUE(is_inside_app_bundle("/Applications/Zel.app/Contents/MacOS/zeld"));
  EXPECT_TRUE(is_inside_app_bundle("/x/.app/Contents/MacOS/zeld"));
  EXPECT_FALSE(is_inside_app_bundle("/x/Zel.APP/Contents/MacOS/zeld"));
  EXPECT_FALSE(is_inside_app_bundle("/x/Zel.app/Contents/Resources/zeld"));

  const std::string stable = "/opt/zel/zeld";
  EXPECT_TRUE(is_app_owned_program("/opt/zel/zeld", stable));
  EXPECT_FALSE(is_app_owned_program("/opt/Zel/zeld", stable));
  EXPECT_FALSE(is_app_owned_program(std::nullopt, stable));
  EXPECT_TRUE(is_app_owned_program("/old/Zel.app/Contents/MacOS/zeld", stable));
  EXPECT_TRUE(is_stale_bundle_program("/old/Zel.app/Contents/MacOS/zeld", stable));
  EXPECT_FALSE(is_stale_bundle_program("/usr/bin/zeld", stable));
  EXPECT_FALSE(
      is_stale_bundle_program("/cur/Zel.app/Contents/MacOS/zeld", "/cur/Zel.app/Contents/MacOS/zeld"));
}

} // namespace
} // namespace zel::service
