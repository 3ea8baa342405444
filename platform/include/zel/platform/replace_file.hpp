#pragma once

#include <filesystem>
#include <system_error>

namespace zel::platform {

// Renames `from` over `to` so that readers see the old or the new file whole,
// and makes the rename durable: the source's data is already flushed by the
// caller; this syncs the parent directory after the rename.
// Returns the operating-system error of the first failing step.
std::error_code move_file_replace(const std::filesystem::path& from, const std::filesystem::path& to);

enum class PathPresence { Present, Absent, Undetermined };

// Whether something stands at `path` (links are not followed, so a dangling
// link counts as present).
PathPresence path_presence(const std::filesystem::path& path);

} // namespace zel::platform
