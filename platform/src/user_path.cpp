#include "zel/platform/user_path.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "zel/platform/replace_file.hpp"

namespace zel::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBegin = "# >>> zel CLI PATH >>>\n";
// The end line's own line break is left off when the block was appended to a
// profile whose last line had none: the line break added before the block then
// belongs to it, and removing the block gives the profile back byte for byte.
constexpr std::string_view kEnd = "# <<< zel CLI PATH <<<";

std::string fail(std::string_view what) {
  return "shell profile error: " + std::string(what);
}

// The directory as one single-quoted shell word: nothing in it is expanded.
std::string shell_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// The block's lines up to its end marker, without the final line break.
std::string block_for(const fs::path& dir) {
  return std::string(kBegin) + "PATH=\"${PATH:+$PATH:}\"" + shell_quote(dir.native()) + "\nexport PATH\n" +
         std::string(kEnd);
}

// Whether `text` holds `block` as whole lines.
bool holds_block(std::string_view text, std::string_view block) {
  for (std::size_t at = text.find(block); at != std::string_view::npos; at = text.find(block, at + 1)) {
    const std::size_t after = at + block.size();
    if ((at == 0 || text[at - 1] == '\n') && (after == text.size() || text[after] == '\n')) return true;
  }
  return false;
}

// `text` with the block appended: after a last line without a line break the
// block starts with one and ends without its own.
std::string with_block(std::string text, std::string_view block) {
  if (text.empty() || text.back() == '\n') return text.append(block).append("\n");
  return text.append("\n").append(block);
}

// Every profile to edit, `~/.profile` first.
std::vector<fs::path> profiles(const fs::path& home, bool with_missing_profile) {
  std::vector<fs::path> out;
  for (const char* name : {".profile", ".bash_profile", ".zprofile"}) {
    const fs::path p = home / name;
    std::error_code ec;
    if (fs::exists(p, ec) || (with_missing_profile && out.empty() && std::string_view(name) == ".profile"))
      out.push_back(p);
  }
  return out;
}

std::expected<std::string, std::string> read_profile(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::string();
    return std::unexpected(fail(p.string() + ": " + std::strerror(errno)));
  }
  std::string out;
  char buf[8192];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0)
    out.append(buf, static_cast<std::size_t>(n));
  const int err = errno;
  ::close(fd);
  if (n < 0) return std::unexpected(fail(p.string() + ": " + std::strerror(err)));
  return out;
}

std::expected<void, std::string> write_profile(const fs::path& p, std::string_view text) {
  const fs::path target = final_link_target(p);
  std::optional<mode_t> mode;
  if (struct stat st{}; ::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  if (auto written = replace_file_contents(target, text, ".zel-profile.", ".tmp", mode); !written)
    return std::unexpected(fail(p.string() + ": " + written.error().code.message()));
  return {};
}

// Text with every marked block taken out; `found` counts them. A block that
// ends the text without a line break takes the line break before it along.
std::string without_blocks(std::string_view text, int& found) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t begin = text.find(kBegin, pos);
    if (begin == std::string_view::npos || (begin > 0 && text[begin - 1] != '\n')) break;
    std::size_t end = text.find(kEnd, begin);
    while (end != std::string_view::npos && end + kEnd.size() < text.size() &&
           text[end + kEnd.size()] != '\n')
      end = text.find(kEnd, end + 1);
    if (end == std::string_view::npos) break;
    std::size_t after = end + kEnd.size();
    out.append(text.substr(pos, begin - pos));
    if (after == text.size()) {
      if (!out.empty() && out.back() == '\n') out.pop_back();
    } else {
      ++after;
    }
    pos = after;
    ++found;
  }
  out.append(text.substr(pos));
  return out;
}

// Profiles are edited one process at a time: the lock is on the home folder
// itself, which the rewrites never replace.
class HomeLock {
public:
  explicit HomeLock(const fs::path& home) : fd_(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~HomeLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HomeLock(const HomeLock&) = delete;
  HomeLock& operator=(const HomeLock&) = delete;
  bool held() const { return fd_ >= 0; }

private:
  int fd_;
};

} // namespace

std::expected<UserPathChange, std::string> add_to_user_path(const fs::path& home, const fs::path& dir) {
  if (!dir.is_absolute())
    return std::unexpected(fail("directory must be an absolute path, got: " + dir.string()));
  if (dir.native().find_first_of("\n\r") != std::string::npos)
    return std::unexpected(fail("directory holds a line break: " + dir.string()));
  HomeLock lock(home);
  if (!lock.held()) return std::unexpected(fail(home.string() + ": " + std::strerror(errno)));
  const std::string block = block_for(dir);
  bool changed = false;
  for (const fs::path& p : profiles(home, true)) {
    auto text = read_profile(p);
    if (!text) return std::unexpected(text.error());
    if (holds_block(*text, block)) continue;
    if (auto written = write_profile(p, with_block(std::move(*text), block)); !written)
      return std::unexpected(written.error());
    changed = true;
  }
  return changed ? UserPathChange::Added : UserPathChange::AlreadyPresent;
}

std::expected<UserPathChange, std::string> remove_from_user_path(const fs::path& home) {
  HomeLock lock(home);
  if (!lock.held()) return std::unexpected(fail(home.string() + ": " + std::strerror(errno)));
  bool changed = false;
  for (const fs::path& p : profiles(home, false)) {
    auto text = read_profile(p);
    if (!text) return std::unexpected(text.error());
    int found = 0;
    const std::string next = without_blocks(*text, found);
    if (found == 0) continue;
    if (auto written = write_profile(p, next); !written) return std::unexpected(written.error());
    changed = true;
  }
  return changed ? UserPathChange::Removed : UserPathChange::NotPresent;
}

} // namespace zel::platform
