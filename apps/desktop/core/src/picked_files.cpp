#include "zel/desktop/core/picked_files.hpp"

#include <optional>
#include <system_error>

namespace zel::desktop {

void PickedFiles::remember(const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(path, ec);
    if (ec) continue;
    std::lock_guard lock(mutex_);
    paths_.insert(std::move(canonical));
  }
}

bool PickedFiles::contains(const std::filesystem::path& canonical) const {
  std::lock_guard lock(mutex_);
  return paths_.contains(canonical);
}

namespace {
// The folder resolved, the name kept; nothing when the folder does not resolve.
std::optional<std::filesystem::path> save_target_key(const std::filesystem::path& path) {
  if (!path.has_filename()) return std::nullopt;
  std::error_code ec;
  const auto parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  auto folder = std::filesystem::canonical(parent, ec);
  if (ec) return std::nullopt;
  return folder / path.filename();
}
} // namespace

void PickedFiles::remember_save_target(const std::string& path) {
  auto key = save_target_key(path);
  if (!key) return;
  std::lock_guard lock(mutex_);
  save_targets_.insert(std::move(*key));
}

bool PickedFiles::is_save_target(const std::filesystem::path& path) const {
  auto key = save_target_key(path);
  if (!key) return false;
  std::lock_guard lock(mutex_);
  return save_targets_.contains(*key);
}

} // namespace zel::desktop
