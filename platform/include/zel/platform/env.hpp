#pragma once

#include <optional>
#include <string>

namespace zel::platform {

// The environment variable's value, empty included; nothing when it is unset.
std::optional<std::string> env_text(const char* name);

} // namespace zel::platform
