#include "zel/desktop/context/app_context.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace zel::desktop;

namespace {

// The windows' icon is the application's icon at 32 x 32: transparent outside
// the disc, the dark rim, the green face and a cyan eye where the drawing
// puts them.
TEST(ApplicationContext, WindowIconIsTheApplicationsIcon) {
  AssetTable none{};
  auto context = build_application_context(none, none);
  ASSERT_TRUE(context.has_value()) << context.error();
  auto pixel = [&](int x, int y) {
    const auto* p = &context->window_icon[static_cast<std::size_t>((y * 32 + x) * 4)];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 0)[3], 0);
  const auto rim = pixel(16, 2), face = pixel(16, 24), eye = pixel(12, 14);
  EXPECT_EQ(rim[3], 255);
  EXPECT_LT(rim[0] + rim[1] + rim[2], 150);
  EXPECT_EQ(face[3], 255);
  EXPECT_GT(face[1], 150);
  EXPECT_LT(face[0], 100);
  EXPECT_LT(face[2], 150);
  EXPECT_GT(eye[1], 180);
  EXPECT_GT(eye[2], 200);
  EXPECT_LT(eye[0], 100);
}

} // namespace
