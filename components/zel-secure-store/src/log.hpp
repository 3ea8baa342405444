#pragma once
#include <string_view>

namespace zel::secure_store {
// Writes a warning through the hook set by set_secure_store_log (if any).
void log_warning(std::string_view message, std::string_view error);
} // namespace zel::secure_store
