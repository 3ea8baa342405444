#include "zel/desktop/supervision/side_programs.hpp"

#include <algorithm>
#include <system_error>

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool target_chars_ok(std::string_view target) {
  return std::all_of(target.begin(), target.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
  });
}

bool accepts(std::string_view stem, std::string_view name, const std::vector<std::string_view>& excluded) {
  if (stem == name) return true;
  for (auto ex : excluded) {
    if (stem == ex || (stem.starts_with(ex) && stem.size() > ex.size() && stem[ex.size()] == '-'))
      return false;
  }
  if (!(stem.starts_with(name) && stem.size() > name.size() && stem[name.size()] == '-')) return false;
  std::string_view target = stem.substr(name.size() + 1);
  return std::count(target.begin(), target.end(), '-') >= 2 && target_chars_ok(target);
}

} // namespace

std::optional<fs::path> executable_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

std::optional<fs::path> find_side_program_in(const fs::path& dir, std::string_view name,
                                             const std::vector<std::string_view>& excluded) {
  fs::path exact = dir / name;
  if (is_file(exact)) return exact;

  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::vector<fs::path> kept;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    if (!is_file(path)) continue;
    std::string file = path.filename().string();
    std::string_view stem = file;
    if (stem.size() >= 4 && stem.ends_with(".exe")) stem.remove_suffix(4);
    if (accepts(stem, name, excluded)) kept.push_back(path);
  }
  if (kept.empty()) return std::nullopt;
  return *std::min_element(kept.begin(), kept.end());
}

std::optional<fs::path> find_bundled_binary(std::string_view name,
                                            const std::vector<std::string_view>& excluded) {
  auto dir = executable_dir();
  if (!dir) return std::nullopt;
  return find_side_program_in(*dir, name, excluded);
}

} // namespace zel::desktop
