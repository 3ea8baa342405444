#pragma once
// A reading failure: the message and, for failures found in JSON text, the
// place (line from 1, column as the count of bytes read on that line).

#include <cstdint>
#include <string>

namespace zel::json {

struct Error {
  std::string message;
  std::uint32_t line = 0; // 0: no place attached
  std::uint32_t column = 0;

  bool has_position() const { return line != 0; }
  // The message, followed by " at line L column C" when a place is attached.
  std::string text() const;
};

// Message texts of the readers, shared by the text, value and content readers.
namespace msg {
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t n, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
// `names` are the wire names in declaration order.
std::string unknown_variant(std::string_view text, const std::string& expected_names);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`"
std::string one_of(const std::string_view* names, std::size_t count);
// Found texts.
std::string found_string(std::string_view s); // string "…" with escapes
// `s` between double quotes, with the escapes of found_string.
std::string debug_quoted(std::string_view s);
std::string found_unsigned(std::uint64_t v);
std::string found_signed(std::int64_t v);
std::string found_float(double v);
std::string found_bool(bool v);
} // namespace msg

} // namespace zel::json
