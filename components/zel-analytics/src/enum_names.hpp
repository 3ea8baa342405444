#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zel::analytics {

// The name of an enumerator, from the table of its enumeration's names in the
// order of their values (which count from 0).
template <std::size_t N> std::string_view pick(const std::array<std::string_view, N>& names, auto value) {
  return names[static_cast<std::size_t>(value)];
}

} // namespace zel::analytics
