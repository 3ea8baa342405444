#pragma once
// Bytes as lowercase, zero-padded hexadecimal text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zel::platform {

std::string hex(std::span<const std::uint8_t> bytes);

// The bytes of a string (each char taken as an unsigned byte).
std::string hex(std::string_view bytes);

} // namespace zel::platform
