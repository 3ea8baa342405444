#pragma once
// Page zoom: the steps Ctrl+= and Ctrl+- move through, and the level kept in
// a small JSON file ({"zoom": 1.25}) so it survives restarts. No GTK here.

#include <expected>
#include <filesystem>
#include <string>

namespace zel::desktop::shell {

inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 3.0;

// The next step above (below) `level`; the top (bottom) step stays put.
double zoom_in(double level);
double zoom_out(double level);

// The kept level: 1 when the file is missing, unreadable or holds no number;
// a number outside the steps' range is brought into it.
double read_zoom(const std::filesystem::path& file);
std::expected<void, std::string> write_zoom(const std::filesystem::path& file, double level);

} // namespace zel::desktop::shell
