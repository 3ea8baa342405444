#include "zel/version.hpp"

#include "version_value.hpp"

namespace zel {

std::string_view build_version() noexcept {
  return ZEL_BUILD_VERSION;
}

std::string_view build_arch() noexcept {
  return ZEL_BUILD_ARCH;
}

} // namespace zel
