#pragma once

#include <string>
#include <string_view>

namespace zel::platform {

// The bytes as UTF-8 text, each invalid sequence (its longest ill-formed
// start) replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

} // namespace zel::platform

namespace zel::platform {

// Whether the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes);

// Length in bytes of the UTF-8 character at `i`, by its lead byte, never past
// the end; a byte that cannot lead counts as one. For cutting text at a
// character boundary, not for checking it (is_utf8 does that).
std::size_t utf8_char_length(std::string_view text, std::size_t i);

// The text without Unicode white space (White_Space) at both ends; the text
// must be UTF-8.
std::string_view trim_unicode_space(std::string_view text);

} // namespace zel::platform
