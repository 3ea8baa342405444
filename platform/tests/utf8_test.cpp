#include "zel/platform/utf8.hpp"

#include <gtest/gtest.h>

namespace zel::platform {
namespace {

TEST(Utf8Lossy, ReplacesEachIllFormedStartOnce) {
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(utf8_lossy("plain \xC3\xA9 \xF0\x9F\x98\x80"), "plain \xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(utf8_lossy("\xff"), r);
  EXPECT_EQ(utf8_lossy("\xC0\xAF"), r + r);         // overlong lead
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), r + r + r); // surrogate
  EXPECT_EQ(utf8_lossy("a\xE2\x82"), "a" + r);      // truncated at the end
  EXPECT_EQ(utf8_lossy("\xE2\x82z"), r + "z");
  EXPECT_EQ(utf8_lossy(std::string("\0x", 2)), std::string("\0x", 2));
}

} // namespace
} // namespace zel::platform
