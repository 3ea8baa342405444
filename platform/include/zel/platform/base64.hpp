#pragma once
// Standard base64 (RFC 4648, "+/" alphabet, "=" padding) of a byte string.

#include <string>
#include <string_view>

namespace zel::platform {

std::string base64_encode(std::string_view bytes);

}  // namespace zel::platform
