#include "zel/desktop/picked_files.hpp"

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

}  // namespace zel::desktop
