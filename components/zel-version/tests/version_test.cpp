#include "zel/version.hpp"

#include <gtest/gtest.h>

TEST(BuildVersion, IsTheReleaseVersion) { EXPECT_EQ(zel::build_version(), "0.4.0"); }
