#include "zel/platform/hex.hpp"

namespace zel::platform {
namespace {

template <class Byte> std::string hex_of(const Byte* data, std::size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<std::uint8_t>(data[i]);
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
  }
  return out;
}

} // namespace

std::string hex(std::span<const std::uint8_t> bytes) {
  return hex_of(bytes.data(), bytes.size());
}

std::string hex(std::string_view bytes) {
  return hex_of(bytes.data(), bytes.size());
}

} // namespace zel::platform
