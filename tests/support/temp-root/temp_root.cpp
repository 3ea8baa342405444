// Linked into every test and fuzz-replay executable: the process gets a
// private temporary folder, set as TMPDIR (and GoogleTest's TEST_TMPDIR)
// before any test or static initialiser runs, and removed with everything in
// it once the process has ended, whether its tests passed, failed or crashed.
// So no test leaves folders behind in /tmp. Before the folder goes, every
// process still working in it is stopped: a daemon the code under test started
// detached would outlive the test otherwise, and could make its folders again
// after they were removed. A small guardian process does both once the test
// process is gone, so that nothing it starts while ending slips through.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Plain storage: filled by a constructor that runs before the dynamic
// initialisation of any global object.
char zel_temp_root[4096];
pid_t zel_temp_root_owner = 0;
pid_t zel_temp_root_guardian = 0;

char zel_temp_root_real[4096]; // the same folder with links resolved
char zel_temp_root_proc_text[1 << 16];

int zel_temp_root_remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

// Whether a word of a command line or an environment names the folder or
// something in it.
bool zel_temp_root_names(const char* word, const char* root) {
  const std::size_t size = std::strlen(root);
  return std::strncmp(word, root, size) == 0 && (word[size] == '\0' || word[size] == '/');
}

// Whether the NUL-separated words of /proc/<pid>/<file> (values only, for
// the environment) name the folder. Unreadable counts as no.
bool zel_temp_root_proc_names(const char* pid, const char* file, bool values) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/%s", pid, file);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t size = 0;
  for (ssize_t n;
       size < sizeof zel_temp_root_proc_text - 1 &&
       (n = ::read(fd, zel_temp_root_proc_text + size, sizeof zel_temp_root_proc_text - 1 - size)) > 0;)
    size += static_cast<std::size_t>(n);
  ::close(fd);
  zel_temp_root_proc_text[size] = '\0';
  for (std::size_t at = 0; at < size; at += std::strlen(zel_temp_root_proc_text + at) + 1) {
    const char* word = zel_temp_root_proc_text + at;
    if (values) {
      const char* equals = std::strchr(word, '=');
      if (equals == nullptr) continue;
      word = equals + 1;
    }
    if (zel_temp_root_names(word, zel_temp_root) || zel_temp_root_names(word, zel_temp_root_real))
      return true;
  }
  return false;
}

bool zel_temp_root_running(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* stat = std::fopen(path, "re");
  if (stat == nullptr) return false;
  char text[512];
  const std::size_t size = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  text[size] = '\0';
  const char* end_of_name = std::strrchr(text, ')');
  return end_of_name != nullptr && end_of_name[1] == ' ' && end_of_name[2] != 'Z';
}

// This user's other processes with the folder in their command line or
// environment (every child inherits TMPDIR), such as a daemon started detached
// with its configuration folder here.
int zel_temp_root_find(pid_t* found, int capacity) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid == ::getpid() || pid == zel_temp_root_guardian || count == capacity)
      continue;
    struct stat owner;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld", pid);
    if (::stat(path, &owner) != 0 || owner.st_uid != ::getuid()) continue;
    if ((zel_temp_root_proc_names(entry->d_name, "cmdline", false) ||
         zel_temp_root_proc_names(entry->d_name, "environ", true)) &&
        zel_temp_root_running(static_cast<pid_t>(pid)))
      found[count++] = static_cast<pid_t>(pid);
  }
  ::closedir(proc);
  return count;
}

// SIGTERM, then SIGKILL for any still running after a grace period.
bool zel_temp_root_stop_processes() {
  pid_t pids[256];
  const int count = zel_temp_root_find(pids, 256);
  const int signals[] = {SIGTERM, SIGKILL};
  for (const int sig : signals) {
    for (int i = 0; i < count; ++i)
      ::kill(pids[i], sig);
    for (int waited_ms = 0; waited_ms < 5000; waited_ms += 20) {
      bool any = false;
      for (int i = 0; i < count && !any; ++i)
        any = zel_temp_root_running(pids[i]);
      if (!any) return count > 0;
      const timespec pause{0, 20 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  }
  return count > 0;
}

// Stops what still works in the folder and removes it; again while a process
// was found, as one stopping may have started another.
void zel_temp_root_clean() {
  for (int round = 0; round < 4; ++round) {
    const bool stopped = zel_temp_root_stop_processes();
    ::nftw(zel_temp_root, zel_temp_root_remove_entry, 32, FTW_DEPTH | FTW_PHYS);
    if (!stopped) break;
  }
}

void zel_temp_root_remove_at_exit() {
  // A forked child that exits must not take its parent's folder with it.
  if (::getpid() == zel_temp_root_owner) zel_temp_root_clean();
}

// Forks the guardian, which waits for the end of this process (the end of the
// pipe it alone holds open) and then cleans again; this process's own cleaning
// at exit leaves the guardian running. It keeps this process's output
// streams, so a runner that reads them sees the end after the cleaning.
bool zel_temp_root_start_guardian() {
  int ended[2];
  if (::pipe2(ended, O_CLOEXEC) != 0) return false;
  const pid_t guardian = ::fork();
  if (guardian < 0) {
    ::close(ended[0]);
    ::close(ended[1]);
    return false;
  }
  if (guardian == 0) {
    ::close(ended[1]);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, 0);
    ::signal(SIGINT, SIG_IGN); // a terminal's ^C ends the test, not its cleaning
    char byte;
    while (::read(ended[0], &byte, 1) != 0 && errno == EINTR) {
    }
    zel_temp_root_clean();
    ::_exit(0);
  }
  ::close(ended[0]);
  zel_temp_root_guardian = guardian;
  return true;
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
  if (::realpath(zel_temp_root, zel_temp_root_real) == nullptr)
    std::strcpy(zel_temp_root_real, zel_temp_root);
  ::setenv("TMPDIR", zel_temp_root, 1);
  char with_slash[sizeof zel_temp_root + 1];
  std::snprintf(with_slash, sizeof with_slash, "%s/", zel_temp_root);
  ::setenv("TEST_TMPDIR", with_slash, 1);
  // A process that ends normally cleans up itself, so whoever waited for it finds
  // the folder gone; the guardian covers a crash and what starts while it ends.
  zel_temp_root_start_guardian();
  std::atexit(zel_temp_root_remove_at_exit);
}

} // namespace
