#include "zel/platform/replace_file.hpp"

#include "last_error.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::platform {

namespace fs = std::filesystem;
using detail::last_error;

namespace {

constexpr std::string_view name_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int max_name_attempts = 65536;

std::error_code sync_directory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = last_error();
  ::close(fd);
  return ec;
}

std::string random_name(std::string_view prefix, std::string_view suffix) {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, name_alphabet.size() - 1);
  std::string name(prefix);
  for (int i = 0; i < 6; ++i)
    name += name_alphabet[pick(rng)];
  name += suffix;
  return name;
}

class ReplaceCategory final : public std::error_category {
public:
  const char* name() const noexcept override { return "replace_file"; }
  std::string message(int value) const override {
    switch (static_cast<ReplaceErrc>(value)) {
    case ReplaceErrc::TooManyTempFiles:
      return "too many temporary files exist";
    case ReplaceErrc::WriteZero:
      return "failed to write whole buffer";
    }
    return "replacement failed";
  }
};

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (n == 0) return make_error_code(ReplaceErrc::WriteZero);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

} // namespace

std::error_code move_file_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    return std::error_code(errno, std::system_category());
  // File systems without the flag: a hard link never replaces its target.
  if (::link(from.c_str(), to.c_str()) != 0) return std::error_code(errno, std::system_category());
  ::unlink(from.c_str());
  return {};
}

std::error_code move_file_replace(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return sync_directory(to.parent_path());
}

fs::path final_link_target(const fs::path& path) {
  fs::path target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(target, ec)) break;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

PathPresence path_presence(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return PathPresence::Present;
  return errno == ENOENT ? PathPresence::Absent : PathPresence::Undetermined;
}

const std::error_category& replace_category() noexcept {
  static const ReplaceCategory category;
  return category;
}

std::error_code make_error_code(ReplaceErrc e) noexcept {
  return {static_cast<int>(e), replace_category()};
}

std::expected<TempFile, std::error_code> create_temp_file(const fs::path& dir, std::string_view prefix,
                                                          std::string_view suffix, mode_t mode) {
  const fs::path base = dir.empty() ? fs::path(".") : dir;
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    fs::path path = base / random_name(prefix, suffix);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return TempFile{fd, std::move(path)};
    if (errno != EEXIST) return std::unexpected(last_error());
  }
  return std::unexpected(make_error_code(ReplaceErrc::TooManyTempFiles));
}

std::expected<void, ReplaceFailure> replace_file_contents(const fs::path& target, std::string_view bytes,
                                                          std::string_view temp_prefix,
                                                          std::string_view temp_suffix,
                                                          std::optional<mode_t> mode) {
  using Step = ReplaceFailure::Step;
  auto file = create_temp_file(target.parent_path(), temp_prefix, temp_suffix);
  if (!file) return std::unexpected(ReplaceFailure{Step::Create, file.error(), {}});

  // Unlink before close: the file is ours alone, so only a crash could see it.
  auto abandon = [&](Step step, std::error_code code) -> std::unexpected<ReplaceFailure> {
    ::unlink(file->path.c_str());
    ::close(file->fd);
    return std::unexpected(ReplaceFailure{step, code, file->path});
  };
  if (mode && ::fchmod(file->fd, *mode) != 0) return abandon(Step::Create, last_error());
  if (auto ec = write_all(file->fd, bytes)) return abandon(Step::Write, ec);
  if (::fsync(file->fd) != 0) return abandon(Step::Sync, last_error());
  ::close(file->fd);

  if (::rename(file->path.c_str(), target.c_str()) != 0) {
    auto ec = last_error();
    ::unlink(file->path.c_str());
    return std::unexpected(ReplaceFailure{Step::Rename, ec, file->path});
  }
  if (auto ec = sync_directory(target.parent_path()))
    return std::unexpected(ReplaceFailure{Step::SyncDirectory, ec, file->path});
  return {};
}

} // namespace zel::platform
