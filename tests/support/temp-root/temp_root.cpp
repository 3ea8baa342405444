// Linked into every test and fuzz-replay executable: the process gets a
// private temporary folder, set as TMPDIR (and GoogleTest's TEST_TMPDIR)
// before any test or static initialiser runs, and removed with everything in
// it when the process exits, whether its tests pass or fail. So no test leaves
// folders behind in /tmp, including one that stops early on a failed assertion,
// and a socket under it (a daemon's, which ends once its socket is gone) goes too.
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Plain storage: filled by a constructor that runs before the dynamic
// initialisation of any global object.
char zel_temp_root[4096];
pid_t zel_temp_root_owner = 0;

int zel_temp_root_remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

void zel_temp_root_remove() {
  // A forked child that exits must not take its parent's folder with it.
  if (zel_temp_root[0] == '\0' || ::getpid() != zel_temp_root_owner) return;
  ::nftw(zel_temp_root, zel_temp_root_remove_entry, 32, FTW_DEPTH | FTW_PHYS);
}

__attribute__((constructor(101))) void zel_temp_root_make() {
  const char* base = std::getenv("TMPDIR");
  if (base == nullptr || *base == '\0') base = "/tmp";
  if (std::snprintf(zel_temp_root, sizeof zel_temp_root, "%s/zel-test-XXXXXX", base) >=
          int(sizeof zel_temp_root) ||
      ::mkdtemp(zel_temp_root) == nullptr) {
    zel_temp_root[0] = '\0'; // tests then use TMPDIR as it is
    return;
  }
  zel_temp_root_owner = ::getpid();
  ::setenv("TMPDIR", zel_temp_root, 1);
  char with_slash[sizeof zel_temp_root + 1];
  std::snprintf(with_slash, sizeof with_slash, "%s/", zel_temp_root);
  ::setenv("TEST_TMPDIR", with_slash, 1);
  std::atexit(zel_temp_root_remove);
}

} // namespace
