#pragma once

#include <string>

namespace zel::platform {

// A random version-4 UUID, 36 lowercase hexadecimal characters with hyphens.
std::string random_uuid_v4();

} // namespace zel::platform
