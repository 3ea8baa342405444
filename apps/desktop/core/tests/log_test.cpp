#include "core_fixture.hpp"

#include <fstream>
#include <regex>
#include <set>

#include "zel/desktop/base/log.hpp"

namespace zel::desktop::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

class LogSinkTest : public ::testing::Test {
protected:
  TempDir dir;
  fs::path app_dir = dir.path / "app" / "logs";
  fs::path cfg_dir = dir.path / "cfg" / "logs";
  ~LogSinkTest() override {
    set_log_level(LogLevel::Info);
    (void)install_log_sink({.to_stdout = false, .app_log_dir = {}, .config_log_dir = {}, .max_file_size = 0});
  }
};

TEST_F(LogSinkTest, FilesAreSetAsideAtTheLimitAndNothingIsLostOrDeleted) {
  ASSERT_TRUE(install_log_sink(
      {.to_stdout = false, .app_log_dir = app_dir, .config_log_dir = cfg_dir, .max_file_size = 2000}));
  for (int i = 0; i < 200; ++i) {
    log_info("zel_desktop", "record " + std::to_string(i), {{"n", std::to_string(i)}});
    log(LogLevel::Debug, "zel_desktop::analytics", "dropped at Info");
  }
  flush_log();

  for (const auto& folder : {app_dir, cfg_dir}) {
    std::set<std::string> records;
    int files = 0;
    const std::regex layout(
        R"(\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[zel_desktop\]\[INFO\] record (\d+) n=\1)");
    for (const auto& entry : fs::directory_iterator(folder)) {
      ++files;
      EXPECT_LE(fs::file_size(entry.path()), 2000u) << entry.path();
      const auto name = entry.path().filename().string();
      EXPECT_TRUE(
          name == "desktop.log" || name == "zel-desktop.log" ||
          std::regex_match(name, std::regex(R"((zel-)?desktop_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(_\d+)?\.log)")))
          << name;
      for (const auto& line : lines_of(entry.path())) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, layout)) << line;
        records.insert(m[1]);
      }
    }
    EXPECT_GT(files, 5);
    EXPECT_EQ(records.size(), 200u);
  }
  EXPECT_TRUE(fs::exists(cfg_dir / "desktop.log"));
  EXPECT_TRUE(fs::exists(app_dir / "zel-desktop.log"));
}

TEST_F(LogSinkTest, TheLevelIsSettableAtRunTime) {
  ASSERT_TRUE(install_log_sink(
      {.to_stdout = false, .app_log_dir = {}, .config_log_dir = cfg_dir, .max_file_size = kMaxLogFileSize}));
  log(LogLevel::Debug, "zel_desktop", "hidden");
  set_log_level(LogLevel::Debug);
  log(LogLevel::Debug, "zel_desktop", "shown");
  log_warn("zel_desktop", "blocked webview navigation to non-app origin", {{"url", "https://example.com/"}});
  flush_log();
  auto lines = lines_of(cfg_dir / "desktop.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("[zel_desktop][DEBUG] shown"));
  EXPECT_TRUE(lines[1].ends_with(
      "[zel_desktop][WARN] blocked webview navigation to non-app origin url=https://example.com/"));
}

TEST(LogSink, AppLogDirFollowsTheDataHome) {
  auto env = [](std::map<std::string, std::string> vars) -> EnvLookup {
    return [vars](std::string_view name) -> std::optional<std::string> {
      auto it = vars.find(std::string(name));
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  };
  EXPECT_EQ(default_app_log_dir(env({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})), "/x/com.quarnel.zel/logs");
  EXPECT_EQ(default_app_log_dir(env({{"HOME", "/h"}})), "/h/.local/share/com.quarnel.zel/logs");
}

} // namespace
} // namespace zel::desktop::testing
