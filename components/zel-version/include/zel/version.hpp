#pragma once

#include <string_view>

namespace zel {

// The product release this executable belongs to; the same value the
// release identity records. Set once, by the project version in CMake.
std::string_view build_version() noexcept;

} // namespace zel
