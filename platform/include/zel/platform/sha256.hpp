#pragma once
// SHA-256 of a byte string.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zel::platform {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// The digest of a file's content, read in 8 KiB blocks; nothing when the file
// cannot be opened or a read fails.
std::optional<std::array<std::uint8_t, 32>> sha256_of_file(const std::filesystem::path& path);

// The first `count` bytes of a digest as lowercase, zero-padded hex.
std::string hex_prefix(const std::array<std::uint8_t, 32>& digest, std::size_t count);

} // namespace zel::platform
