// This build as release ZEL_VARIANT_VERSION, for every caller of build_version().
#include "zel/version.hpp"

namespace zel {

std::string_view build_version() noexcept {
  return ZEL_VARIANT_VERSION;
}

} // namespace zel
