#include "zel/platform/replace_file.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::platform {

namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

std::error_code sync_directory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = last_error();
  ::close(fd);
  return ec;
}

} // namespace

std::error_code move_file_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return sync_directory(to.parent_path());
}

PathPresence path_presence(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return PathPresence::Present;
  return errno == ENOENT ? PathPresence::Absent : PathPresence::Undetermined;
}

} // namespace zel::platform
