#include "zel/service/registration.hpp"

#include <system_error>

namespace zel::service {

namespace fs = std::filesystem;

std::string unit_file_name() {
  return std::string(kServiceLabel) + ".service";
}

std::string daemon_autostart_file_name() {
  return std::string(kServiceLabel) + ".daemon.desktop";
}

namespace {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Length of the UTF-8 sequence at `i` and its code point; an invalid byte is
// one character that is not white space.
std::size_t decode_at(std::string_view text, std::size_t i, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > text.size()) {
    out = 0xFFFD;
    return 1;
  }
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      out = 0xFFFD;
      return 1;
    }
    c = (c << 6) | (b & 0x3F);
  }
  out = c;
  return len;
}

// Byte length of the white space that starts at `i`, or 0.
std::size_t space_at(std::string_view text, std::size_t i) {
  char32_t c = 0;
  std::size_t len = decode_at(text, i, c);
  return is_unicode_space(c) ? len : 0;
}

std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

} // namespace

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t len = space_at(text, start);
    if (len == 0) break;
    start += len;
  }
  text.remove_prefix(start);
  // From the end: find the last non-space character by walking forward.
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t len = decode_at(text, i, c);
    if (!is_unicode_space(c)) end = i + len;
    i += len;
  }
  return text.substr(0, end);
}

std::optional<std::string> ini_value(std::string_view document, std::string_view section,
                                     std::string_view key) {
  bool in_section = false;
  while (!document.empty()) {
    std::size_t eol = document.find('\n');
    std::string_view line = trim_ascii(document.substr(0, eol));
    document.remove_prefix(eol == std::string_view::npos ? document.size() : eol + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      in_section = line.size() >= 2 && line.back() == ']' && line.substr(1, line.size() - 2) == section;
      continue;
    }
    if (!in_section) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim_ascii(line.substr(0, eq)) != key) continue;
    std::string_view value = trim_unicode_space(line.substr(eq + 1));
    if (value.empty()) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

std::vector<std::string> split_service_command_line(std::string_view line) {
  std::vector<std::string> args;
  std::string current;
  char quote = 0;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (quote != '\'' && c == '\\' && i + 1 < line.size()) {
      current += line[i + 1];
      i += 2;
      continue;
    }
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else
        current += c;
      ++i;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      ++i;
      continue;
    }
    if (std::size_t len = space_at(line, i); len != 0) {
      if (!current.empty()) args.push_back(std::move(current));
      current.clear();
      i += len;
      continue;
    }
    current += c;
    ++i;
  }
  if (!current.empty()) args.push_back(std::move(current));
  return args;
}

std::optional<std::string> config_dir_from_command_line(std::string_view line) {
  auto args = split_service_command_line(line);
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i - 1] == "--config-dir") return args[i];
  }
  return std::nullopt;
}

std::optional<std::string> program_from_command_line(std::string_view line) {
  auto args = split_service_command_line(line);
  if (args.empty()) return std::nullopt;
  return args.front();
}

std::string normalize_service_path(std::string_view path) {
  path = trim_unicode_space(path);
  while (!path.empty() && path.front() == '"')
    path.remove_prefix(1);
  while (!path.empty() && path.back() == '"')
    path.remove_suffix(1);
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  return std::string(path);
}

bool same_normalized_path(std::string_view a, std::string_view b) {
  return normalize_service_path(a) == normalize_service_path(b);
}

bool same_service_path(const fs::path& a, const fs::path& b) {
  return same_normalized_path(a.string(), b.string());
}

std::optional<std::string> homebrew_opt_path(std::string_view path) {
  constexpr std::string_view cellar = "/Cellar/";
  std::size_t at = path.find(cellar);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view prefix = path.substr(0, at);
  std::string_view rest = path.substr(at + cellar.size());
  std::size_t first = rest.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  std::size_t second = rest.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  std::string_view formula = rest.substr(0, first);
  std::string_view tail = rest.substr(second + 1);
  return std::string(prefix) + "/opt/" + std::string(formula) + "/" + std::string(tail);
}

fs::path stable_daemon_path(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  if (ec) canonical = path;
  if (auto mapped = homebrew_opt_path(canonical.string())) {
    std::error_code mapped_ec;
    fs::path mapped_canonical = fs::canonical(*mapped, mapped_ec);
    if (!mapped_ec && mapped_canonical == canonical) return fs::path(*mapped);
  }
  return canonical;
}

std::vector<std::string> path_component_texts(const fs::path& path) {
  std::vector<std::string> texts;
  for (const auto& part : path)
    texts.push_back(part.string());
  return texts;
}

bool is_inside_app_bundle(const fs::path& path) {
  auto parts = path_component_texts(path);
  for (std::size_t i = 0; i + 2 < parts.size(); ++i) {
    if (parts[i].ends_with(".app") && parts[i + 1] == "Contents" && parts[i + 2] == "MacOS") return true;
  }
  return false;
}

bool is_app_owned_program(const std::optional<std::string>& program, std::string_view stable_daemon_path) {
  if (!program) return false;
  return is_inside_app_bundle(*program) || *program == stable_daemon_path;
}

bool is_stale_bundle_program(const std::optional<std::string>& program, std::string_view stable_daemon_path) {
  if (!program) return false;
  return is_inside_app_bundle(*program) && *program != stable_daemon_path;
}

} // namespace zel::service
