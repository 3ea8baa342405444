#pragma once

#include <string_view>

namespace zel {

// The product release this executable belongs to; the same value the
// release identity records. Set once, by the project version in CMake.
std::string_view build_version() noexcept;

// The processor architecture the build is for ("x86_64", "aarch64", or the
// toolchain's own name for another): what the release identity, the updater
// and the analytics envelope all report.
std::string_view build_arch() noexcept;

} // namespace zel
