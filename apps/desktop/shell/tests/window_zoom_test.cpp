// Page zoom: its steps, and the kept level read back whatever the file holds.

#include "window_zoom.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace zel::desktop::shell;

TEST(WindowZoom, StepsStopAtBothEndsAndLeaveOffSteps) {
  EXPECT_DOUBLE_EQ(zoom_in(1.0), 1.1);
  EXPECT_DOUBLE_EQ(zoom_out(1.0), 0.9);
  EXPECT_DOUBLE_EQ(zoom_out(zoom_in(1.0)), 1.0);
  EXPECT_DOUBLE_EQ(zoom_in(3.0), 3.0);
  EXPECT_DOUBLE_EQ(zoom_out(0.5), 0.5);
  // A level between two steps goes to the neighbouring one, not past it.
  EXPECT_DOUBLE_EQ(zoom_in(1.3), 1.5);
  EXPECT_DOUBLE_EQ(zoom_out(1.3), 1.25);
}

TEST(WindowZoom, KeptLevelSurvivesAndBadFilesReadAsOne) {
  const fs::path dir = fs::temp_directory_path() / "zoom";
  const fs::path file = dir / "window.json";
  EXPECT_DOUBLE_EQ(read_zoom(file), 1.0) << "no file yet";
  ASSERT_TRUE(write_zoom(file, 1.25));
  EXPECT_DOUBLE_EQ(read_zoom(file), 1.25);
  struct Case {
    const char* text;
    double level;
  } cases[] = {{"", 1.0},
               {"{\"zoom\":", 1.0},
               {"[1.5]", 1.0},
               {"{\"zoom\":\"2\"}", 1.0},
               {"{\"zoom\":2}", 2.0},
               {"{\"zoom\":-4}", 0.5},
               {"{\"zoom\":1e300}", 3.0},
               {"{\"zoom\":0.1}", 0.5}};
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.text;
    EXPECT_DOUBLE_EQ(read_zoom(file), c.level) << c.text;
  }
}

} // namespace
