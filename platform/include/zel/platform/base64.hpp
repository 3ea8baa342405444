#pragma once
// Standard base64 (RFC 4648, "+/" alphabet, "=" padding) of a byte string.

#include <optional>
#include <string>
#include <string_view>

namespace zel::platform {

std::string base64_encode(std::string_view bytes);

// The bytes of padded base64 text; nothing for any character outside the
// alphabet, a length that is not a multiple of four, or misplaced padding.
std::optional<std::string> base64_decode(std::string_view text);

} // namespace zel::platform
