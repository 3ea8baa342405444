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

// The text without Unicode white space (White_Space) at both ends; the text
// must be UTF-8.
std::string_view trim_unicode_space(std::string_view text);

} // namespace zel::platform
