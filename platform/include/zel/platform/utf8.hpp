#pragma once

#include <string>
#include <string_view>

namespace zel::platform {

// The bytes as UTF-8 text, each invalid sequence (its longest ill-formed
// start) replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

} // namespace zel::platform
