#include "zel/version.hpp"

#include <gtest/gtest.h>

TEST(BuildVersion, IsTheReleaseVersion) {
  EXPECT_EQ(zel::build_version(), "0.4.0");
}

#include "zel/semver.hpp"

TEST(SemVer, ParsesTheStrictFormAndOrdersByPrecedence) {
  for (auto bad :
       {"", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.3+", "1.2.x", "1.2.3-a..b"})
    EXPECT_FALSE(zel::parse_semver(bad)) << bad;
  // Ascending, as the semantic-versioning precedence example lists them.
  const char* ordered[] = {"1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                           "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
                           "1.0.1",        "1.10.0",        "2.0.0+build.7"};
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    auto a = zel::parse_semver(ordered[i]), b = zel::parse_semver(ordered[i + 1]);
    ASSERT_TRUE(a && b) << ordered[i];
    EXPECT_TRUE(zel::compare_semver(*a, *b) < 0) << ordered[i] << " < " << ordered[i + 1];
  }
  EXPECT_TRUE(zel::compare_semver(*zel::parse_semver("1.0.0+a"), *zel::parse_semver("1.0.0+b")) == 0);
}
