#include "zel/platform/private_dir.hpp"

#include "last_error.hpp"

#include <stdlib.h>

#include <string>
#include <utility>

namespace zel::platform {

namespace fs = std::filesystem;

std::expected<PrivateTempDir, std::error_code> PrivateTempDir::create(const fs::path& parent,
                                                                      std::string_view prefix) {
  std::string pattern = (parent / prefix).string() + "XXXXXX";
  // mkdtemp makes the folder 0700 and never takes a name that already exists.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(detail::last_error());
  return PrivateTempDir(fs::path(std::move(pattern)));
}

PrivateTempDir::PrivateTempDir(PrivateTempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

PrivateTempDir& PrivateTempDir::operator=(PrivateTempDir&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

PrivateTempDir::~PrivateTempDir() {
  remove();
}

void PrivateTempDir::remove() {
  if (path_.empty()) return;
  // remove_all does not follow links found inside: only what is in the folder goes.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  path_.clear();
}

} // namespace zel::platform
