#pragma once
// The side programs shipped beside the desktop executable: the daemon `zeld`
// and the command-line tool `zel`.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace zel::desktop {

// The directory of the running executable, or nothing.
std::optional<std::filesystem::path> executable_dir();

// `name` in `dir`: the exact name first (no listing), else a sidecar
// "<name>-<target>" whose target has at least two "-" and only letters,
// digits, "-", "." and "_"; a stem equal to an excluded name, or beginning
// with one followed by "-", never counts. Several sidecars: the first by path.
std::optional<std::filesystem::path> find_side_program_in(const std::filesystem::path& dir,
                                                          std::string_view name,
                                                          const std::vector<std::string_view>& excluded);

// find_side_program_in for the directory of the running executable.
std::optional<std::filesystem::path> find_bundled_binary(std::string_view name,
                                                         const std::vector<std::string_view>& excluded);

} // namespace zel::desktop
