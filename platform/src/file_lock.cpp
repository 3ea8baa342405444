#include "zel/platform/file_lock.hpp"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zel::platform {

struct FileLockAccess {
  static FileLock make(int fd) { return FileLock(fd); }
};

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<FileLock, std::error_code> open_lock_file(const std::filesystem::path& path, int mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(std::error_code(errno, std::system_category()));
  return FileLockAccess::make(fd);
}

std::expected<FileLock, FileLockError> lock_file(const std::filesystem::path& path,
                                                 std::chrono::milliseconds step,
                                                 std::chrono::milliseconds limit, bool shared, int mode) {
  auto file = open_lock_file(path, mode);
  if (!file) return std::unexpected(FileLockError{FileLockError::Kind::Open, file.error()});
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (::flock(file->fd(), (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return std::move(*file);
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK)
      return std::unexpected(
          FileLockError{FileLockError::Kind::Lock, std::error_code(errno, std::system_category())});
    if (std::chrono::steady_clock::now() >= deadline)
      return std::unexpected(FileLockError{FileLockError::Kind::Timeout, {}});
    std::this_thread::sleep_for(step);
  }
}

} // namespace zel::platform
