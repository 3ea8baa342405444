#include "zel/domain/sysevent.hpp"

#include <cstddef>

namespace zel::domain {
namespace {

constexpr std::string_view kPrefix = "[system:";

bool is_kind_char(char c) {
  return (c >= 'a' && c <= 'z') || c == '_';
}

bool is_subject_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '/' || c == '_';
}

// Length in bytes of the Unicode White_Space character at the start of `s`, or 0.
std::size_t white_space_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
  if (s.size() >= 2 && b0 == 0xC2) {
    const auto b1 = static_cast<unsigned char>(s[1]);
    return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
  }
  if (s.size() < 3) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  const auto b2 = static_cast<unsigned char>(s[2]);
  if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3; // U+1680
  if (b0 == 0xE2 && b1 == 0x80) {
    if (b2 <= 0x8A && b2 >= 0x80) return 3;               // U+2000..U+200A
    if (b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) return 3; // U+2028, U+2029, U+202F
    return 0;
  }
  if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3; // U+205F
  if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3; // U+3000
  return 0;
}

} // namespace

std::optional<SystemEventMarker> parse_system_event(std::string_view text) {
  if (!text.starts_with(kPrefix)) return std::nullopt;
  std::size_t pos = kPrefix.size();

  const std::size_t kind_start = pos;
  while (pos < text.size() && is_kind_char(text[pos]))
    ++pos;
  if (pos == text.size() || pos == kind_start) return std::nullopt;
  SystemEventMarker marker;
  marker.kind = text.substr(kind_start, pos - kind_start);

  if (text.size() - pos >= 2 && text[pos] == ' ' && text[pos + 1] == '@') {
    pos += 2;
    const std::size_t subject_start = pos;
    while (pos < text.size() && is_subject_char(text[pos]))
      ++pos;
    if (pos == text.size() || pos == subject_start) return std::nullopt;
    marker.subject = text.substr(subject_start, pos - subject_start);
  }

  if (text[pos] != ']') return std::nullopt;
  ++pos;
  while (const std::size_t n = white_space_length(text.substr(pos)))
    pos += n;
  marker.body = text.substr(pos);
  return marker;
}

} // namespace zel::domain
