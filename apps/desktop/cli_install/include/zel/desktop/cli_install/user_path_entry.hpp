#pragma once
// The managed tool's directory on the user's persistent PATH.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "zel/desktop/records/cli_install.hpp"

namespace zel::desktop {

enum class UserPathOutcome : std::uint8_t { Present = 0, Added = 1, NotAdded = 2 };

// Adds `dir` to the user PATH, or with `remove` takes the entries out again.
// A removal that succeeds reports `Present`; callers of it look only at
// success or error. Errors read "could not update user PATH: ...".
std::expected<UserPathOutcome, std::string> update_user_path(const std::filesystem::path& home,
                                                             const std::filesystem::path& dir, bool remove);

std::string missing_committed_record_error();

struct InstallEnvironment;

// `Present` when the login shell's PATH already holds `dir`; else adds it to
// the user PATH. A failed change is logged and reported as `NotAdded`.
UserPathOutcome ensure_cli_dir_on_user_path(const std::filesystem::path& dir,
                                            const InstallEnvironment& environment);

// Sets `pathEntryAdded` and writes the record.
std::expected<void, std::string> record_path_entry_added(const std::filesystem::path& record_path,
                                                         CliInstallRecord record);

} // namespace zel::desktop
