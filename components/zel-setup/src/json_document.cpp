#include "json_document.hpp"

#include "zel/platform/read_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "zel/platform/utf8.hpp"

namespace zel::setup::detail {

namespace {

// Deepest nesting of arrays and objects, strings skipped; stops counting past
// the limit so a hostile file costs one pass.
bool nesting_within_limit(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting) return false;
    } else if (c == ']' || c == '}')
      --depth;
  }
  return true;
}

} // namespace

std::expected<json::Value, std::string> parse_document(std::string_view text) {
  if (!nesting_within_limit(text)) return std::unexpected("recursion limit exceeded");
  json::Value value;
  json::Error err;
  if (!json::parse_value(text, value, err)) return std::unexpected(err.text());
  return value;
}

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path) {
  return platform::read_whole_file(path);
}

std::vector<std::string> split_path_list(std::string_view value) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = value.find(':', start);
    out.emplace_back(
        value.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) return out;
    start = colon + 1;
  }
}

bool is_utf8(std::string_view bytes) {
  return platform::is_utf8(bytes);
}

std::string display(const std::filesystem::path& path) {
  return platform::utf8_lossy(path.native());
}

} // namespace zel::setup::detail
