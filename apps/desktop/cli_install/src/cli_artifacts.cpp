#include "zel/desktop/cli_install/cli_artifacts.hpp"

#include "zel/platform/sha256.hpp"
#include "zel/platform/utf8.hpp"
#include "zel/setup/cli.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int error) {
  return std::error_code(error, std::generic_category()).message();
}

std::optional<fs::path> optional_path(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return fs::path(*text);
}

} // namespace

std::string path_display_string(const fs::path& path) {
  return platform::utf8_lossy(path.native());
}

std::optional<std::string> sha256_file_hex(const fs::path& path) {
  auto digest = platform::sha256_of_file(path);
  if (!digest) return std::nullopt;
  return platform::hex_prefix(*digest, digest->size());
}

CliArtifactState classify_cli_artifact(const fs::path& path, const std::optional<CliInstallRecord>& record,
                                       const fs::path& shipped_cli, std::string_view version,
                                       CliArtifactRole role) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return CliArtifactState::Missing;
  const bool target_role = role == CliArtifactRole::Target;
  std::optional<fs::path> recorded_path;
  if (record)
    recorded_path = target_role ? optional_path(record->target) : std::optional<fs::path>(record->hook);
  const bool recorded = recorded_path && setup::same_path_components(path, *recorded_path);

  if (!S_ISLNK(st.st_mode)) {
    if (!recorded || record->kind != CliInstallKind::Copy) return CliArtifactState::Foreign;
    const auto hash = sha256_file_hex(path);
    const auto& expected = target_role ? record->target_sha256 : record->hook_sha256;
    if (record->version == version && expected) {
      if (!hash) return CliArtifactState::Foreign;
      if (*hash == *expected) return CliArtifactState::Current;
    }
    if (expected && hash) return *hash == *expected ? CliArtifactState::Stale : CliArtifactState::Foreign;
    return CliArtifactState::Foreign;
  }
  std::error_code ec;
  const fs::path link = fs::read_symlink(path, ec);
  if (ec) return recorded ? CliArtifactState::Stale : CliArtifactState::Foreign;
  const bool to_shipped = setup::same_path_components(link, shipped_cli);
  if (!recorded && !to_shipped) return CliArtifactState::Foreign;
  if (!to_shipped) return CliArtifactState::Stale;
  struct stat target {};
  return ::stat(path.c_str(), &target) == 0 ? CliArtifactState::Current : CliArtifactState::Stale;
}

std::expected<void, std::string> flush_file_to_disk(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno_text(errno));
  const int synced = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (synced != 0) return std::unexpected(errno_text(error));
  return {};
}

std::expected<void, std::string> copy_flushed(const fs::path& from, const fs::path& to,
                                              std::optional<std::uint32_t> mode) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return std::unexpected(ec.message());
  if (mode && ::chmod(to.c_str(), static_cast<mode_t>(*mode)) != 0) return std::unexpected(errno_text(errno));
  return flush_file_to_disk(to);
}

std::expected<ArtifactBackup, std::string> backup_artifact(const fs::path& path,
                                                           const fs::path& backup_path) {
  ArtifactBackup backup;
  backup.path = backup_path.string();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return backup;
    return std::unexpected("reading " + path_display_string(path) + ": " + errno_text(errno));
  }
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) return std::unexpected("reading symlink " + path_display_string(path) + ": " + ec.message());
    backup.kind = ArtifactBackupKind::Symlink;
    backup.symlink_target = link.string();
    return backup;
  }
  if (!S_ISREG(st.st_mode))
    return std::unexpected("unsupported CLI artifact type at " + path_display_string(path));
  std::error_code ec;
  fs::copy_file(path, backup_path, fs::copy_options::overwrite_existing, ec);
  if (ec) return std::unexpected("backing up " + path_display_string(path) + ": " + ec.message());
  if (auto flushed = flush_file_to_disk(backup_path); !flushed)
    return std::unexpected("syncing backup " + path_display_string(backup_path) + ": " + flushed.error());
  auto hash = sha256_file_hex(backup_path);
  if (!hash) return std::unexpected("hashing backup " + path_display_string(backup_path) + " failed");
  backup.kind = ArtifactBackupKind::Regular;
  backup.sha256 = std::move(hash);
  backup.unix_mode = st.st_mode & 07777;
  return backup;
}

std::expected<void, std::string> require_parent(const fs::path& path) {
  if (!path.has_parent_path() || path.parent_path() == path)
    return std::unexpected("path has no parent: " + path_display_string(path));
  return {};
}

std::expected<void, std::string> remove_file_tolerant(const fs::path& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  return std::unexpected(errno_text(errno));
}

std::expected<void, std::string> create_cli_symlink(const fs::path& link, const fs::path& target) {
  std::error_code ec;
  fs::create_symlink(target, link, ec);
  if (ec) return std::unexpected(ec.message());
  return {};
}

std::expected<void, std::string> restore_artifact_from_backup(const fs::path& path,
                                                              const ArtifactBackup& backup) {
  const fs::path backup_path(backup.path);
  std::error_code ec;
  switch (backup.kind) {
  case ArtifactBackupKind::Missing:
    return remove_file_tolerant(path);
  case ArtifactBackupKind::Regular: {
    if (!backup.sha256) return std::unexpected("backup " + path_display_string(backup_path) + " has no hash");
    if (sha256_file_hex(backup_path) != backup.sha256)
      return std::unexpected("backup " + path_display_string(backup_path) + " failed hash verification");
    if (auto removed = remove_file_tolerant(path); !removed) return removed;
    if (path.has_parent_path()) {
      fs::create_directories(path.parent_path(), ec);
      if (ec) return std::unexpected(ec.message());
    }
    if (auto copied = copy_flushed(backup_path, path, backup.unix_mode); !copied) return copied;
    return require_parent(path);
  }
  case ArtifactBackupKind::Symlink: {
    if (!backup.symlink_target) return std::unexpected(std::string("symlink backup has no target"));
    if (auto removed = remove_file_tolerant(path); !removed) return removed;
    if (path.has_parent_path()) {
      fs::create_directories(path.parent_path(), ec);
      if (ec) return std::unexpected(ec.message());
    }
    if (auto linked = create_cli_symlink(path, *backup.symlink_target); !linked) return linked;
    return require_parent(path);
  }
  }
  return {};
}

std::optional<fs::path> recorded_path_dir(const CliInstallRecord& record) {
  if (record.path_dir) return fs::path(*record.path_dir);
  if (record.target) {
    const fs::path target(*record.target);
    if (target.has_parent_path()) return target.parent_path();
  }
  return std::nullopt;
}

} // namespace zel::desktop
