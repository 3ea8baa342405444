#include "zel/platform/base64.hpp"

#include <gtest/gtest.h>

using zel::platform::base64_encode;

// RFC 4648 section 10 vectors, plus bytes that use the last two alphabet letters.
TEST(Base64, EncodesTheStandardVectorsWithPadding) {
  EXPECT_EQ(base64_encode(""), "");
  EXPECT_EQ(base64_encode("f"), "Zg==");
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  EXPECT_EQ(base64_encode("foo"), "Zm9v");
  EXPECT_EQ(base64_encode("foob"), "Zm9vYg==");
  EXPECT_EQ(base64_encode("fooba"), "Zm9vYmE=");
  EXPECT_EQ(base64_encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(base64_encode(std::string("\xfb\xff\xbf", 3)), "+/+/");
}

TEST(Base64, DecodesPaddedTextAndRefusesGarbage) {
  for (auto plain : {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xfb\xff\xbf"})
    EXPECT_EQ(zel::platform::base64_decode(base64_encode(plain)), plain);
  for (auto bad : {"Zg", "Zg=", "Z===", "Zm=v", "Zm9v!A==", "Zg==Zg==", "Zm9 "})
    EXPECT_EQ(zel::platform::base64_decode(bad), std::nullopt) << bad;
}
