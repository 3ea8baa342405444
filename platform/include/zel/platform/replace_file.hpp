#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace zel::platform {

// Renames `from` over `to` so that readers see the old or the new file whole,
// and makes the rename durable: the source's data is already flushed by the
// caller; this syncs the parent directory after the rename.
// Returns the operating-system error of the first failing step.
std::error_code move_file_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` unless `to` exists (then EEXIST and `from` stays):
// renameat2 with RENAME_NOREPLACE, else a hard link and an unlink of `from`.
// No write-through: callers flush what they need.
std::error_code move_file_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// The file that a write to `path` lands in: symbolic links followed (up to
// 40), so that a replacement keeps the link and changes what it points at.
std::filesystem::path final_link_target(const std::filesystem::path& path);

enum class PathPresence { Present, Absent, Undetermined };

// Whether something stands at `path` (links are not followed, so a dangling
// link counts as present).
PathPresence path_presence(const std::filesystem::path& path);

// The replacement's own failures, beside the operating system's errors;
// their messages are "too many temporary files exist" and "failed to write
// whole buffer".
enum class ReplaceErrc { TooManyTempFiles = 1, WriteZero };
const std::error_category& replace_category() noexcept;
std::error_code make_error_code(ReplaceErrc e) noexcept;

// A temporary file of this process, open for reading and writing.
struct TempFile {
  int fd = -1;
  std::filesystem::path path;
};

// Creates `<dir>/<prefix>XXXXXX<suffix>` exclusively, XXXXXX being six random
// letters or digits; up to 65,536 names are tried before giving up with
// ReplaceErrc::TooManyTempFiles. The file gets `mode` (before the umask).
std::expected<TempFile, std::error_code> create_temp_file(const std::filesystem::path& dir,
                                                          std::string_view prefix, std::string_view suffix,
                                                          mode_t mode = 0666);

// Which step of a replacement failed. Up to and including `Rename` the target
// is untouched and no temporary file is left; after a failed `SyncDirectory`
// the new content stands but may not survive a crash.
struct ReplaceFailure {
  enum class Step { Create, Write, Sync, Rename, SyncDirectory };
  Step step = Step::Create;
  std::error_code code;
  std::filesystem::path temp_path; // once created
};

// Replaces `target` whole with `bytes`: a temporary file beside it (named as
// by `create_temp_file`) is written, flushed to the device, renamed over the
// target, and the directory is flushed. The parent directory must exist.
// With `mode` the new file gets exactly that mode (umask ignored), else 0666
// less the umask.
std::expected<void, ReplaceFailure> replace_file_contents(const std::filesystem::path& target,
                                                          std::string_view bytes,
                                                          std::string_view temp_prefix,
                                                          std::string_view temp_suffix,
                                                          std::optional<mode_t> mode = std::nullopt);

} // namespace zel::platform

template <> struct std::is_error_code_enum<zel::platform::ReplaceErrc> : std::true_type {};
