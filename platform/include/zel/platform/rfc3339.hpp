#pragma once
// RFC 3339 date-times, read into and written from <chrono> calendar types.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zel::platform {

// A date-time as written: its calendar date and clock time, the fraction of
// a second and the offset from UTC.
struct DateTime {
  std::chrono::year_month_day date;
  std::chrono::hours hour{};
  std::chrono::minutes minute{};
  std::chrono::seconds second{}; // 60 for a leap second
  std::chrono::nanoseconds fraction{};
  int fraction_digits = 0;       // as written; digits beyond nine do not change `fraction`
  std::chrono::minutes offset{}; // east of UTC; "Z" is zero

  // The instant named (a leap second is the first instant of the next minute).
  std::chrono::sys_time<std::chrono::nanoseconds> instant() const;
};

// `YYYY-MM-DD(T|t| )HH:MM:SS[.digits](Z|z|±HH:MM)` with a real calendar date,
// hours to 23, minutes to 59 and seconds to 60; nothing otherwise.
std::optional<DateTime> read_rfc3339(std::string_view text);

// `YYYY-MM-DDTHH:MM:SS.mmmZ` in UTC; nothing outside the years 0 to 9999.
std::optional<std::string> format_rfc3339_millis(std::chrono::sys_time<std::chrono::milliseconds> time);

} // namespace zel::platform
