// Any path a page may send for a stored artifact, against a store of every
// kind of entry (files, a thumbnail, links in and out, a loop, a folder, a
// pipe, a device, a sibling folder named like the store): the guard answers
// what a plain reading with realpath(3) says, word for word, and whatever it
// lets through lies inside the store, is a regular file, and previews as the
// bytes of that file or of its thumbnail.
//
// The first byte picks where the path starts (its low three bits) and whether
// the store is missing (bit 3); the rest is appended as it is.
#include "artifact_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "zel/json/error.hpp"
#include "zel/platform/base64.hpp"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Store {
  fs::path top, root, missing_root, real_root;

  Store() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zel-artifact-guard-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    top = fs::canonical(pattern);
    root = top / "config" / "cfg" / "artifacts";
    missing_root = top / "none" / "cfg" / "artifacts";
    const fs::path sha = root / "0a1b";
    fs::create_directories(sha / "dir");
    fs::create_directories(root / "t");
    fs::create_directories(root / "t2");
    fs::create_directories(top / "config" / "cfg" / "artifacts-old");
    write(sha / "photo.png", "AAA");
    write(sha / "empty.svg", "");
    write(root / "t" / "a.png", "z");
    write(root / "t" / "thumb.jpg", "BB");
    write(root / "t2" / "b.png", "y");
    write(top / "outside.png", "secret");
    write(top / "config" / "cfg" / "artifacts-old" / "x.png", "old");
    write(root / "big.bin", std::string(artifact_limit() + 1, 'b'));
    fs::create_symlink(top / "outside.png", root / "t2" / "thumb.jpg");
    fs::create_symlink("photo.png", sha / "link-in.png");
    fs::create_symlink("../../../../outside.png", sha / "link-out.png");
    fs::create_symlink("..", sha / "link-up");
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("/dev/zero", sha / "zero");
    if (::mkfifo((sha / "pipe").c_str(), 0600) != 0) std::abort();
    real_root = fs::canonical(root);
  }
  ~Store() {
    std::error_code ec;
    fs::remove_all(top, ec);
  }
  static std::size_t artifact_limit() { return zel::desktop::kMaxInlinePreviewBytes; }
};

const Store& store() {
  static const Store made;
  return made;
}

[[noreturn]] void broken(const char* what, std::string_view path, std::string_view said) {
  std::fprintf(stderr, "%s\npath: %s\nsaid: %s\n", what, zel::json::msg::debug_quoted(path).c_str(),
               zel::json::msg::debug_quoted(said).c_str());
  std::abort();
}

// The plain reading: realpath(3) of the text, and whether that lies in the store.
std::optional<std::string> real_path(const std::string& path) {
  std::array<char, PATH_MAX> buffer{};
  if (!::realpath(path.c_str(), buffer.data())) return std::nullopt;
  return std::string(buffer.data());
}

bool inside(std::string_view real, const fs::path& root) {
  const std::string base = root.string();
  return real == base || (real.starts_with(base) && real.size() > base.size() && real[base.size()] == '/');
}

bool regular(const std::string& real) {
  struct stat info {};
  return ::stat(real.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string bytes_of(const std::string& real) {
  std::ifstream in(real, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check_preview(const Store& s, const fs::path& canonical, const std::string& path) {
  auto uri = zel::desktop::read_artifact_preview(s.root, canonical);
  const std::string file = canonical.c_str(); // what the system opens
  const auto thumb = real_path((fs::path(file).parent_path() / "thumb.jpg").string());
  const bool by_thumb = thumb && inside(*thumb, s.real_root) && regular(*thumb);
  if (!by_thumb && fs::file_size(file) > zel::desktop::kMaxInlinePreviewBytes) {
    const std::string expected = "artifact is too large to inline (" + std::to_string(fs::file_size(file)) +
                                 " bytes) and has no thumbnail yet";
    if (uri || uri.error() != expected)
      broken("a file over the limit previewed otherwise", path, uri ? *uri : "");
    return;
  }
  if (!uri) broken("a stored file did not preview", path, uri.error());
  const auto comma = uri->find(";base64,");
  if (!uri->starts_with("data:") || comma == std::string::npos) broken("not a data URI", path, *uri);
  if (by_thumb && uri->substr(0, comma) != "data:image/jpeg") broken("a thumbnail not as JPEG", path, *uri);
  const std::string expected = zel::platform::base64_encode(bytes_of(by_thumb ? *thumb : file));
  if (uri->substr(comma + 8) != expected) broken("the preview is not the file's bytes", path, *uri);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Store& s = store();
  if (size == 0) return 0;
  const std::string starts[] = {"",
                                s.root.string() + "/",
                                (s.root / "0a1b").string() + "/",
                                s.root.parent_path().string() + "/",
                                "/",
                                s.top.string() + "/",
                                s.root.string(),
                                "./"};
  const bool missing = (data[0] & 0x08) != 0;
  const std::string path =
      starts[data[0] & 0x07] + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fs::path& root = missing ? s.missing_root : s.root;

  const auto guarded = zel::desktop::guard_artifact_path(root, path);
  const std::string said = guarded ? guarded->string() : guarded.error();
  auto expect_error = [&](const std::string& expected, bool whole) {
    if (guarded) broken("let through what the plain reading refuses", path, said);
    if (whole ? said != expected : !said.starts_with(expected)) broken(expected.c_str(), path, said);
  };

  if (!path.starts_with('/'))
    return expect_error("artifact path must be absolute, got " + zel::json::msg::debug_quoted(path), true), 0;
  if (missing)
    return expect_error("artifacts store not initialized (" + root.string() + "): No such file or directory",
                        true),
           0;
  if (path.find('\0') != std::string::npos) {
    // The system sees the text up to its first NUL: whatever is let through must still be a stored file.
    if (!guarded) {
      for (const char* start : {"artifact file not found (", "refusing a path outside the artifacts store: ",
                                "artifact path is not a regular file: "})
        if (said.starts_with(start) && said.find(path) != std::string::npos) return 0;
      broken("an unknown refusal", path, said);
    }
    const auto real = real_path(guarded->c_str());
    if (!real || !inside(*real, s.real_root) || !regular(*real))
      broken("let through a file outside", path, said);
    check_preview(s, *guarded, path);
    return 0;
  }
  const auto real = real_path(path);
  if (!real) return expect_error("artifact file not found (" + path + "): ", false), 0;
  if (!inside(*real, s.real_root))
    return expect_error("refusing a path outside the artifacts store: " + path, true), 0;
  if (!regular(*real)) return expect_error("artifact path is not a regular file: " + path, true), 0;
  if (!guarded || said != *real) broken("refused or changed a stored file", path, said);
  check_preview(s, *guarded, path);
  return 0;
}
