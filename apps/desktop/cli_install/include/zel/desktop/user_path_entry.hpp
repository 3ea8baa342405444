#pragma once
// The managed tool's directory on the user's persistent PATH.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace zel::desktop {

enum class UserPathOutcome : std::uint8_t { Present = 0, Added = 1, NotAdded = 2 };

// Adds `dir` to the user PATH, or with `remove` takes the entries out again.
// A removal that succeeds reports `Present`; callers of it look only at
// success or error. Errors read "could not update user PATH: ...".
std::expected<UserPathOutcome, std::string> update_user_path(const std::filesystem::path& home,
                                                             const std::filesystem::path& dir, bool remove);

std::string missing_committed_record_error();

}  // namespace zel::desktop
