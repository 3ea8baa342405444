#include "zel/platform/rfc3339.hpp"

#include <fmt/format.h>

namespace zel::platform {
namespace {

using namespace std::chrono;

// `count` decimal digits at `at`, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

} // namespace

sys_time<nanoseconds> DateTime::instant() const {
  return sys_days(date) + hour + minute + second + fraction - offset;
}

std::optional<DateTime> read_rfc3339(std::string_view t) {
  const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
  const int hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  if (t[4] != '-' || t[7] != '-' || t[13] != ':' || t[16] != ':') return std::nullopt;
  if (t[10] != 'T' && t[10] != 't' && t[10] != ' ') return std::nullopt;
  DateTime out;
  out.date = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
             std::chrono::day{static_cast<unsigned>(day)};
  if (!out.date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  out.hour = hours{hour};
  out.minute = minutes{minute};
  out.second = seconds{second};

  std::size_t at = 19;
  if (at < t.size() && t[at] == '.') {
    std::int64_t scale = 100'000'000, nanos = 0;
    while (++at < t.size() && t[at] >= '0' && t[at] <= '9') {
      nanos += (t[at] - '0') * scale;
      scale /= 10;
      ++out.fraction_digits;
    }
    if (out.fraction_digits == 0) return std::nullopt;
    out.fraction = nanoseconds{nanos};
  }
  if (at + 1 == t.size() && (t[at] == 'Z' || t[at] == 'z')) return out;
  if (at + 6 != t.size() || (t[at] != '+' && t[at] != '-') || t[at + 3] != ':') return std::nullopt;
  const int offset_hours = digits(t, at + 1, 2), offset_minutes = digits(t, at + 4, 2);
  if (offset_hours < 0 || offset_hours > 23 || offset_minutes < 0 || offset_minutes > 59) return std::nullopt;
  out.offset = minutes{(offset_hours * 60 + offset_minutes) * (t[at] == '-' ? -1 : 1)};
  return out;
}

std::optional<std::string> format_rfc3339_millis(sys_time<milliseconds> time) {
  // Checked before the calendar conversion, which holds years in a short.
  const auto day = floor<days>(time);
  if (day < sys_days(year{0} / January / 1) || day > sys_days(year{9999} / December / 31))
    return std::nullopt;
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                     clock.subseconds().count());
}

} // namespace zel::platform
