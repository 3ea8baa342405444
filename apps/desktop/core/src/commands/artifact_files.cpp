#include "artifact_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "zel/json/error.hpp"
#include "zel/platform/base64.hpp"
#include "zel/platform/unique_fd.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

std::string os_error(int error) {
  return std::generic_category().message(error);
}

// The whole content of a regular file. Opened without blocking and checked
// again once open, so that a file swapped for a pipe or device is refused.
std::expected<std::string, std::string> read_regular_file(const fs::path& path) {
  platform::UniqueFd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (!fd) return std::unexpected(os_error(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(os_error(errno));
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  std::string bytes;
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(os_error(errno));
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return bytes;
}

} // namespace

bool lies_within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (const auto& part : root) {
    if (p == path.end() || *p != part) return false;
    ++p;
  }
  return true;
}

// The tests run in this order and the first that fails answers. Only the
// relative path is quoted (it may be anything); the others show the page's
// text exactly as sent, and the root as it is.
std::expected<fs::path, std::string> guard_artifact_path(const fs::path& root, std::string_view path) {
  if (!fs::path(path).is_absolute())
    return std::unexpected("artifact path must be absolute, got " + json::msg::debug_quoted(path));
  std::error_code ec;
  const fs::path canonical_root = fs::canonical(root, ec);
  if (ec)
    return std::unexpected("artifacts store not initialized (" + platform::utf8_lossy(root.string()) +
                           "): " + ec.message());
  const fs::path canonical = fs::canonical(fs::path(path), ec);
  if (ec) return std::unexpected("artifact file not found (" + std::string(path) + "): " + ec.message());
  if (!lies_within(canonical, canonical_root))
    return std::unexpected("refusing a path outside the artifacts store: " + std::string(path));
  if (!fs::is_regular_file(fs::status(canonical, ec)))
    return std::unexpected("artifact path is not a regular file: " + std::string(path));
  return canonical;
}

std::string mime_for_extension(const fs::path& file) {
  const std::string name = file.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "application/octet-stream";
  std::string ext = name.substr(dot + 1);
  if (platform::utf8_lossy(ext) != ext) return "application/octet-stream";
  for (auto& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg" || ext == "thumb") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "bmp") return "image/bmp";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "webp") return "image/webp";
  return "application/octet-stream";
}

std::expected<std::string, std::string> read_artifact_preview(const fs::path& root,
                                                              const fs::path& canonical) {
  std::error_code ec;
  const fs::path thumb = canonical.parent_path() / "thumb.jpg";
  // A thumbnail that leads out of the store counts as none.
  const fs::path thumb_target = fs::canonical(thumb, ec);
  const bool has_thumb = !ec && fs::is_regular_file(fs::status(thumb_target, ec)) &&
                         lies_within(thumb_target, fs::canonical(root, ec));
  fs::path source = canonical;
  std::string mime = "image/jpeg";
  if (has_thumb) {
    source = thumb;
  } else {
    std::uintmax_t size = fs::file_size(canonical, ec);
    if (ec) size = UINTMAX_MAX;
    if (size > kMaxInlinePreviewBytes)
      return std::unexpected("artifact is too large to inline (" + std::to_string(size) +
                             " bytes) and has no thumbnail yet");
    mime = mime_for_extension(canonical);
  }
  auto bytes = read_regular_file(has_thumb ? thumb_target : canonical);
  if (!bytes)
    return std::unexpected("cannot read " + platform::utf8_lossy(source.string()) + ": " + bytes.error());
  return "data:" + mime + ";base64," + platform::base64_encode(*bytes);
}

} // namespace zel::desktop
