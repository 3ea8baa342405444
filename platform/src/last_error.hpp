#pragma once

#include <cerrno>
#include <system_error>

namespace zel::platform::detail {

// The error of the system call that just failed.
inline std::error_code last_error() {
  return {errno, std::system_category()};
}

} // namespace zel::platform::detail
