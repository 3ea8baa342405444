#include "remove_tree.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int remove_entries(int dir_fd);

// `name` in `dir_fd` is a folder (unlinkat said so): open it to the owner,
// empty it, then remove it.
static int remove_folder(int dir_fd, const char* name) {
  if (fchmodat(dir_fd, name, 0700, 0) != 0) return -1;
  int child = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (child < 0) return -1;
  int result = remove_entries(child);
  close(child);
  if (result != 0) return -1;
  return unlinkat(dir_fd, name, AT_REMOVEDIR);
}

static int remove_entries(int dir_fd) {
  int listing = dup(dir_fd);
  DIR* dir = listing < 0 ? NULL : fdopendir(listing);
  if (!dir) {
    if (listing >= 0) close(listing);
    return -1;
  }
  int result = 0;
  struct dirent* entry;
  while ((errno = 0, entry = readdir(dir)) != NULL) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    if (unlinkat(dir_fd, name, 0) == 0 || errno == ENOENT) continue;
    if ((errno != EISDIR && errno != EPERM) || remove_folder(dir_fd, name) != 0) result = -1;
  }
  if (errno != 0) result = -1;
  int saved = errno;
  closedir(dir);
  errno = saved;
  return result;
}

int remove_tree(const char* path) {
  if (chmod(path, 0700) != 0) return errno == ENOENT ? 0 : -1;
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = remove_entries(fd);
  close(fd);
  if (result != 0) return -1;
  return rmdir(path);
}
