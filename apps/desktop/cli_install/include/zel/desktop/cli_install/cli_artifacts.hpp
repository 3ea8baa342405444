#pragma once
// The file operations on the managed `zel` copies, their ownership record and
// their backups: hashing, the verdict on what stands at a managed path, backup
// and verified restore, tolerant removal. Synchronous; failures are texts.

#include "zel/desktop/records/cli_install.hpp"
#include "zel/install_state/records.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace zel::desktop {

enum class CliArtifactState : std::uint8_t { Missing = 0, Current = 1, Stale = 2, Foreign = 3 };
enum class CliArtifactRole { Target, Hook };

using install_state::ArtifactBackup;
using install_state::ArtifactBackupKind;

// The 64 lowercase hex characters of the content's SHA-256, or nothing.
std::optional<std::string> sha256_file_hex(const std::filesystem::path& path);

CliArtifactState classify_cli_artifact(const std::filesystem::path& path,
                                       const std::optional<CliInstallRecord>& record,
                                       const std::filesystem::path& shipped_cli, std::string_view version,
                                       CliArtifactRole role);

// What stands at `path`: nothing, a link (its target), or a regular file
// copied to `backup_path`, flushed and hashed, with its mode.
std::expected<ArtifactBackup, std::string> backup_artifact(const std::filesystem::path& path,
                                                           const std::filesystem::path& backup_path);

// Puts back what the backup describes; a copy whose hash no longer matches is
// refused before `path` is touched.
std::expected<void, std::string> restore_artifact_from_backup(const std::filesystem::path& path,
                                                              const ArtifactBackup& backup);

// Deletes a file or link; one already gone is fine.
std::expected<void, std::string> remove_file_tolerant(const std::filesystem::path& path);

std::expected<void, std::string> create_cli_symlink(const std::filesystem::path& link,
                                                    const std::filesystem::path& target);

// Copies `from` to `to` (replacing it) with `mode`, flushed to the device.
std::expected<void, std::string> copy_flushed(const std::filesystem::path& from,
                                              const std::filesystem::path& to,
                                              std::optional<std::uint32_t> mode);

// fsync of the file's content (opened read-only).
std::expected<void, std::string> flush_file_to_disk(const std::filesystem::path& path);

// "path has no parent: {}" when `path` has no parent directory.
std::expected<void, std::string> require_parent(const std::filesystem::path& path);

// `pathDir`, else the target's directory.
std::optional<std::filesystem::path> recorded_path_dir(const CliInstallRecord& record);

// The path as text, invalid UTF-8 replaced by U+FFFD.
std::string path_display_string(const std::filesystem::path& path);

} // namespace zel::desktop
