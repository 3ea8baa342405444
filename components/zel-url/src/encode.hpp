#pragma once

#include <string>
#include <string_view>

namespace zel::url::detail {

// The Standard's percent-encode sets, by name. Each set also holds every byte
// of a non-ASCII code point, so encoding works on UTF-8 bytes one at a time.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_set(unsigned char c, EncodeSet set) noexcept;
void percent_encode(std::string& out, std::string_view bytes, EncodeSet set);
std::string percent_decode(std::string_view input);
// The value of an ASCII hex digit, or -1.
int hex_value(char c) noexcept;
// Valid UTF-8 with every ill-formed sequence replaced by U+FFFD.
std::string scrub_utf8(std::string_view input);

} // namespace zel::url::detail
