#pragma once
// Cross-process locks over a whole lock file (the stand-in for LockFileEx with
// the fail-immediately flag): flock on a descriptor of its own, so a second
// open in the same process conflicts too; close-on-exec, so a spawned process
// never keeps it. The lock ends when the file is closed.

#include <chrono>
#include <expected>
#include <filesystem>
#include <system_error>
#include <utility>

namespace zel::platform {

class FileLock {
public:
  FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();
  int fd() const { return fd_; }

private:
  friend struct FileLockAccess;
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

struct FileLockError {
  enum class Kind { Open, Lock, Timeout };
  Kind kind = Kind::Open;
  std::error_code code; // for Open and Lock
};

// Opens (creating, never truncating) the lock file for reading and writing.
// The returned handle holds no lock yet.
std::expected<FileLock, std::error_code> open_lock_file(const std::filesystem::path& path, int mode = 0666);

// Opens the lock file and tries an exclusive (or shared) lock without
// blocking: at once, then after each `step` of sleep until `limit` has passed
// since the first try (a zero limit tries once).
std::expected<FileLock, FileLockError> lock_file(const std::filesystem::path& path,
                                                 std::chrono::milliseconds step,
                                                 std::chrono::milliseconds limit, bool shared = false,
                                                 int mode = 0666);

} // namespace zel::platform
