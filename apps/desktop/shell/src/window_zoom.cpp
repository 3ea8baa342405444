#include "window_zoom.hpp"

#include "zel/desktop/base/atomic_file.hpp"
#include "zel/json/codec.hpp"
#include "zel/json/tree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace zel::desktop::shell {

namespace {

// The steps browsers use; a level between two steps (a hand-edited file)
// moves to the neighbouring step.
constexpr std::array kSteps{0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
constexpr double kSame = 1e-3;

} // namespace

double zoom_in(double level) {
  for (double step : kSteps)
    if (step > level + kSame) return step;
  return kSteps.back();
}

double zoom_out(double level) {
  for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
    if (*it < level - kSame) return *it;
  return kSteps.front();
}

double read_zoom(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 1.0;
  std::ostringstream text;
  text << in.rdbuf();
  json::Value document;
  json::Error error;
  if (!json::parse_value(text.str(), document, error) || !document.is_object()) return 1.0;
  const json::Value* zoom = document.find("zoom");
  if (!zoom || !zoom->is_number()) return 1.0;
  double level = zoom->kind() == json::Kind::Float      ? zoom->as_float()
                 : zoom->kind() == json::Kind::Unsigned ? static_cast<double>(zoom->as_unsigned())
                                                        : static_cast<double>(zoom->as_signed());
  if (!std::isfinite(level)) return 1.0;
  return std::clamp(level, kMinZoom, kMaxZoom);
}

std::expected<void, std::string> write_zoom(const std::filesystem::path& file, double level) {
  auto written = replace_file_atomically(file, [level]() -> std::expected<std::string, std::string> {
    return json::to_pretty_text(json::Value::object({{"zoom", json::Value::floating(level)}})) + "\n";
  });
  if (!written) return std::unexpected(written.error().text());
  return {};
}

} // namespace zel::desktop::shell
