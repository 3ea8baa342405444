#include "zel/desktop/core/profile.hpp"

#include <cstdint>

namespace zel::desktop {

namespace {

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The code point starting at `at` and its length; a malformed byte reads as
// itself (never white space).
std::pair<std::uint32_t, std::size_t> decode(std::string_view s, std::size_t at) {
  const auto b = static_cast<unsigned char>(s[at]);
  const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n <= 1 || at + n > s.size()) return {b < 0x80 ? b : 0xFFFFFFFFu, 1};
  std::uint32_t c = b & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto next = static_cast<unsigned char>(s[at + i]);
    if ((next & 0xC0) != 0x80) return {0xFFFFFFFFu, 1};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, n};
}

// The start of the code point that ends at `end` (exclusive).
std::size_t previous_start(std::string_view s, std::size_t end) {
  std::size_t at = end - 1;
  while (at > 0 && end - at < 4 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
    --at;
  return at;
}

} // namespace

std::string profile_or_default(std::string_view profile) {
  std::size_t begin = 0, end = profile.size();
  while (begin < end) {
    auto [c, n] = decode(profile, begin);
    if (!is_white_space(c)) break;
    begin += n;
  }
  while (end > begin) {
    const std::size_t at = previous_start(profile, end);
    auto [c, n] = decode(profile, at);
    if (at < begin || at + n != end || !is_white_space(c)) break;
    end = at;
  }
  if (begin == end) return "default";
  return std::string(profile.substr(begin, end - begin));
}

} // namespace zel::desktop
