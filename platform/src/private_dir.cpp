#include "zel/platform/private_dir.hpp"

#include "last_error.hpp"

#include <stdlib.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace zel::platform {

namespace fs = std::filesystem;

namespace {

// The folders held now, for an end that skips their owners' destructors.
struct HeldFolders {
  std::mutex mutex;
  std::set<fs::path> paths;
};

HeldFolders& held() {
  static auto* folders = new HeldFolders; // outlives every holder, static ones included
  return *folders;
}

void remove_folder(const fs::path& path) {
  // remove_all does not follow links found inside: only what is in the folder goes.
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

} // namespace

std::expected<PrivateTempDir, std::error_code> PrivateTempDir::create(const fs::path& parent,
                                                                      std::string_view prefix) {
  std::string pattern = (parent / prefix).string() + "XXXXXX";
  // mkdtemp makes the folder 0700 and never takes a name that already exists.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(detail::last_error());
  fs::path path(std::move(pattern));
  std::lock_guard lock(held().mutex);
  held().paths.insert(path);
  return PrivateTempDir(std::move(path));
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
  {
    std::lock_guard lock(held().mutex);
    held().paths.erase(path_);
  }
  remove_folder(path_);
  path_.clear();
}

void remove_private_temp_dirs() {
  std::lock_guard lock(held().mutex);
  for (const auto& path : held().paths)
    remove_folder(path);
  held().paths.clear();
}

} // namespace zel::platform
