#include "zel/desktop/supervision/side_programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace zel::desktop {
namespace {

namespace fs = std::filesystem;

TEST(SidePrograms, ExactNameThenSidecarsByTheRules) {
  const fs::path dir = fs::temp_directory_path() / ("zel-side-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto touch = [&](const std::string& name) { std::ofstream(dir / name) << "x"; };
  const std::vector<std::string_view> none;
  const std::vector<std::string_view> tool_excluded{"zel-desktop", "zeld"};

  touch("zeld-old");
  EXPECT_EQ(find_side_program_in(dir, "zeld", none), std::nullopt); // "old" has no two dashes
  fs::create_directory(dir / "zeld");
  EXPECT_EQ(find_side_program_in(dir, "zeld", none), std::nullopt); // a directory never counts
  touch("zeld-x86_64-unknown-linux-gnu");
  touch("zeld-aarch64-unknown-linux-gnu");
  EXPECT_EQ(find_side_program_in(dir, "zeld", none), dir / "zeld-aarch64-unknown-linux-gnu");
  touch("zeld-x86_64-pc-windows-msvc.exe");
  touch("zeld-bad-target-n@me");
  EXPECT_EQ(find_side_program_in(dir, "zeld", none), dir / "zeld-aarch64-unknown-linux-gnu");

  touch("zel-desktop");
  touch("zel-desktop-x86_64-unknown-linux-gnu");
  EXPECT_EQ(find_side_program_in(dir, "zel", tool_excluded), std::nullopt);
  touch("zel-x86_64-unknown-linux-gnu");
  EXPECT_EQ(find_side_program_in(dir, "zel", tool_excluded), dir / "zel-x86_64-unknown-linux-gnu");
  touch("zel");
  EXPECT_EQ(find_side_program_in(dir, "zel", tool_excluded), dir / "zel");
  EXPECT_EQ(find_side_program_in(dir / "missing", "zel", tool_excluded), std::nullopt);
  fs::remove_all(dir);
}

TEST(SidePrograms, TheStandInDaemonLiesBesideTheBinaries) {
  EXPECT_EQ(executable_dir(), fs::path(ZEL_BIN_DIR));
  EXPECT_EQ(find_bundled_binary("zeld", {}), fs::path(ZEL_BIN_DIR) / "zeld");
}

} // namespace
} // namespace zel::desktop
