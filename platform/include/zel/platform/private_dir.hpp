#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zel::platform {

// A temporary folder only this user can enter: made afresh under `parent`
// with a random name (never an existing folder or link), mode 0700, and
// removed with everything in it when the owner drops it.
class PrivateTempDir {
public:
  // `<parent>/<prefix>XXXXXX`, XXXXXX being six random characters.
  static std::expected<PrivateTempDir, std::error_code> create(const std::filesystem::path& parent,
                                                               std::string_view prefix);

  PrivateTempDir(PrivateTempDir&& other) noexcept;
  PrivateTempDir& operator=(PrivateTempDir&& other) noexcept;
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;
  ~PrivateTempDir();

  const std::filesystem::path& path() const { return path_; }

private:
  explicit PrivateTempDir(std::filesystem::path path) : path_(std::move(path)) {}
  void remove();

  std::filesystem::path path_;
};

// Removes every private folder still held, for a process about to end without
// running its destructors (std::_Exit); the holders must not be used after.
void remove_private_temp_dirs();

} // namespace zel::platform
