#pragma once
// The user's persistent PATH on this platform: a marked block in the login
// shell profiles that appends a directory. `~/.profile` always gets it (made
// when missing); `~/.bash_profile` and `~/.zprofile` only when they exist,
// since either one hides `~/.profile` from its shell.

#include <expected>
#include <filesystem>
#include <string>

namespace zel::platform {

enum class UserPathChange { Added, AlreadyPresent, Removed, NotPresent };

// Appends `dir` (absolute, no line break) to PATH in every profile that lacks
// a block for it. Errors read "shell profile error: ...".
std::expected<UserPathChange, std::string> add_to_user_path(const std::filesystem::path& home,
                                                            const std::filesystem::path& dir);

// Drops every block of ours from the profiles.
std::expected<UserPathChange, std::string> remove_from_user_path(const std::filesystem::path& home);

} // namespace zel::platform
