#include "zel/platform/env.hpp"

#include <cstdlib>

namespace zel::platform {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

} // namespace zel::platform
