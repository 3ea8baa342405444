#include "zel/platform/rfc3339.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace zel::platform {
namespace {

using namespace std::chrono;

sys_time<milliseconds> at_ms(std::int64_t ms) {
  return sys_time<milliseconds>(milliseconds(ms));
}

TEST(Rfc3339, ReadsTheInstantWithItsOffsetAndFraction) {
  struct Case {
    const char* text;
    std::int64_t unix_ms;
  };
  for (auto [text, unix_ms] :
       {Case{"1970-01-01T00:00:00Z", 0}, Case{"2023-11-14T22:13:20Z", 1'700'000'000'000},
        Case{"2023-11-14t23:13:20.5+01:00", 1'700'000'000'500},
        Case{"2023-11-14 16:43:20.123456789123-05:30", 1'700'000'000'123},
        Case{"2016-12-31T23:59:60Z", 1'483'228'800'000}}) {
    auto read = read_rfc3339(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(floor<milliseconds>(read->instant()), at_ms(unix_ms)) << text;
  }
  EXPECT_EQ(read_rfc3339("2023-11-14T22:13:20.123456789123Z")->fraction_digits, 12);
  EXPECT_EQ(read_rfc3339("2023-11-14T22:13:20-05:30")->offset, minutes(-330));
}

TEST(Rfc3339, RefusesWhatIsNotADateTime) {
  for (const char* text :
       {"", "2023-11-14", "2023-11-14 22:13:20", "2023-11-14T22:13:20", "2023-02-29T00:00:00Z",
        "2023-13-01T00:00:00Z", "2023-11-14T24:00:00Z", "2023-11-14T22:60:00Z", "2023-11-14T22:13:61Z",
        "2023-11-14T22:13:20.Z", "2023-11-14T22:13:20+24:00", "2023-11-14T22:13:20+01:60",
        "2023-11-14T22:13:20+0100", "2023-11-14T22:13:20Zjunk", "2023/11/14T22:13:20Z",
        "+023-11-14T22:13:20Z"}) {
    EXPECT_FALSE(read_rfc3339(text)) << text;
  }
}

TEST(Rfc3339, WritesUtcMillisecondsWithinFourDigitYears) {
  EXPECT_EQ(format_rfc3339_millis(at_ms(0)), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(format_rfc3339_millis(at_ms(-1)), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(format_rfc3339_millis(at_ms(951'782'400'000)), "2000-02-29T00:00:00.000Z");
  EXPECT_EQ(format_rfc3339_millis(at_ms(-62'167'219'200'000)), "0000-01-01T00:00:00.000Z");
  EXPECT_FALSE(format_rfc3339_millis(at_ms(-62'167'219'200'001)));
  EXPECT_EQ(format_rfc3339_millis(at_ms(253'402'300'799'999)), "9999-12-31T23:59:59.999Z");
  EXPECT_FALSE(format_rfc3339_millis(at_ms(253'402'300'800'000)));
  EXPECT_FALSE(format_rfc3339_millis(at_ms(INT64_MAX)));
  EXPECT_FALSE(format_rfc3339_millis(at_ms(INT64_MIN)));
}

} // namespace
} // namespace zel::platform
