// Any bytes as a squashfs image: extraction never crashes, never writes
// outside its folder and never writes more than its bound.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
#include "extract.h"
#include "remove_tree.h"
}

namespace {

// Extraction writes real files: a bound keeps each input's cost small.
constexpr std::uint64_t kMaxBytes = 16u << 20;

// A folder of its own for each input, holding the box it is extracted into,
// so that anything landing beside the box shows.
std::string make_parent() {
  const char* tmp = std::getenv("TMPDIR");
  std::string made = std::string(tmp && *tmp ? tmp : "/tmp") + "/appimage-extract-fuzz-XXXXXX";
  if (!::mkdtemp(made.data())) std::abort();
  return made;
}

bool empty_but(const std::string& dir, const char* kept) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool only = true;
  if (DIR* listing = ::fdopendir(fd)) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != kept) only = false;
    }
    ::closedir(listing);
  } else {
    ::close(fd);
  }
  return only;
}

std::uint64_t stored;

int count_stored(const char*, const struct stat* info, int kind, struct FTW*) {
  // A file of several names counts a share at each.
  if (kind == FTW_F && S_ISREG(info->st_mode) && info->st_nlink >= 1)
    stored += static_cast<std::uint64_t>(info->st_blocks) * 512 / info->st_nlink;
  return 0;
}

std::uint64_t stored_bytes(const std::string& dir) {
  stored = 0;
  ::nftw(dir.c_str(), count_stored, 16, FTW_PHYS);
  return stored;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int image = ::memfd_create("image", MFD_CLOEXEC);
  if (image < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(image, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  const std::string parent = make_parent(), box = parent + "/box";
  if (::mkdir(box.c_str(), 0700) != 0) std::abort();
  const int target = ::open(box.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (target < 0) std::abort();
  static volatile sig_atomic_t never = 0;
  extract_image(image, 0, target, box.c_str(), kMaxBytes, &never);
  ::close(target);
  ::close(image);
  if (!empty_but(parent, "box")) std::abort();
  // Holes and links take no room of their own: what the files hold on disk stays
  // within the bound (and a little for the file system's own blocks).
  if (stored_bytes(box) > kMaxBytes + (1u << 20)) std::abort();
  if (remove_tree(parent.c_str()) != 0) std::abort();
  return 0;
}
