#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel::platform {

// A random version-4 UUID, 36 lowercase hexadecimal characters with hyphens.
std::string random_uuid_v4();

// A UUID as its 16 bytes.
struct Uuid {
  std::array<std::uint8_t, 16> bytes{};
  // 36 lowercase hexadecimal characters in groups of 8-4-4-4-12.
  std::string text() const;
  bool operator==(const Uuid&) const = default;
  auto operator<=>(const Uuid&) const = default;

  static Uuid random_v4();
  // Time-ordered: the 48-bit milliseconds since the Unix epoch (negative
  // times count as 0), then random bits.
  static Uuid time_ordered_v7(std::int64_t unix_ms);
  // 32 hex digits, the hyphenated form, the hyphenated form in braces, or
  // "urn:uuid:" + the hyphenated form; digits in either case.
  static std::optional<Uuid> parse(std::string_view text);
};

} // namespace zel::platform
