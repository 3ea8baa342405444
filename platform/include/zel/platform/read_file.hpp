#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace zel::platform {

// The whole file's bytes (opened close-on-exec), or the operating-system error
// of opening or reading it.
std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

} // namespace zel::platform
