// The AppImage runtime (type 2): the ELF program at the head of an AppImage.
// The application's squashfs image follows it in the same file; the runtime
// mounts it read-only through FUSE (or, without FUSE or with
// APPIMAGE_EXTRACT_AND_RUN=1, extracts it to a private temporary folder) and
// runs its AppRun with the arguments, passing the exit status back.
//
//   --appimage-extract   writes the image's files to ./squashfs-root
//   --appimage-version   prints this runtime's version
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "extract.h"
#include "launch.h"
#include "mount.h"
#include "payload.h"
#include "remove_tree.h"

enum { kCannotRun = 127, kUsage = 2 };

struct image {
  int fd;
  int64_t offset;
  char path[PATH_MAX];
};

// This very file: the ELF program and the image behind it.
static int open_image(struct image* image) {
  ssize_t n = readlink("/proc/self/exe", image->path, sizeof image->path - 1);
  image->fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (n <= 0 || image->fd < 0) {
    fprintf(stderr, "appimage: cannot open the AppImage itself: %s\n", strerror(errno));
    return -1;
  }
  image->path[n] = '\0';
  const char* why = NULL;
  image->offset = payload_offset(image->fd, &why);
  if (image->offset < 0) {
    fprintf(stderr, "appimage: %s is not a usable AppImage: %s\n", image->path, why);
    return -1;
  }
  return 0;
}

static int extract_here(const struct image* image) {
  const char* target = "squashfs-root";
  if (mkdir(target, 0755) != 0 && errno != EEXIST) {
    fprintf(stderr, "appimage: cannot make %s: %s\n", target, strerror(errno));
    return 1;
  }
  int fd = open(target, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    fprintf(stderr, "appimage: cannot open %s: %s\n", target, strerror(errno));
    return 1;
  }
  int result = extract_image(image->fd, image->offset, fd, target, UINT64_MAX, &launch_pending_signal);
  close(fd);
  if (result != 0 && launch_pending_signal) return launch_end_by_signal(launch_pending_signal);
  return result == 0 ? 0 : 1;
}

// The folder for the mount point or the extracted copy: $TMPDIR, else /tmp,
// made absolute so that APPDIR is.
static int temp_base(char* out) {
  const char* tmp = getenv("TMPDIR");
  if (!tmp || !*tmp) tmp = "/tmp";
  if (!realpath(tmp, out)) {
    fprintf(stderr, "appimage: the temporary folder %s is unusable: %s\n", tmp, strerror(errno));
    return -1;
  }
  return 0;
}

static int run_mounted(const struct image* image, const char* tmp, const char* argv0, char** args, int count,
                       int* status) {
  struct image_mount mount;
  if (mount_image(image->fd, image->offset, tmp, &mount) != 0) return -1;
  *status = launch_apprun(mount.dir, image->path, argv0, args, count);
  unmount_image(&mount);
  return 0;
}

static int run_extracted(const struct image* image, const char* tmp, const char* argv0, char** args,
                         int count) {
  char dir[PATH_MAX];
  if (snprintf(dir, sizeof dir, "%s/appimage-run-XXXXXX", tmp) >= (int)sizeof dir || !mkdtemp(dir)) {
    fprintf(stderr, "appimage: cannot make a folder in %s: %s\n", tmp, strerror(errno));
    return kCannotRun;
  }
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int status = -1;
  if (fd < 0)
    fprintf(stderr, "appimage: cannot open %s: %s\n", dir, strerror(errno));
  else if (extract_image(image->fd, image->offset, fd, dir, UINT64_MAX, &launch_pending_signal) == 0 &&
           !launch_pending_signal)
    status = launch_apprun(dir, image->path, argv0, args, count);
  if (fd >= 0) close(fd);
  if (remove_tree(dir) != 0) fprintf(stderr, "appimage: could not remove %s: %s\n", dir, strerror(errno));
  if (status >= 0) return launch_finish(status);
  // Stopped before AppRun ran: end by the same signal, now that the folder is gone.
  if (launch_pending_signal) return launch_end_by_signal(launch_pending_signal);
  return kCannotRun;
}

int main(int argc, char** argv) {
  const char* first = argc > 1 ? argv[1] : "";
  if (strcmp(first, "--appimage-version") == 0) {
    printf("appimage-runtime %s\n", APPIMAGE_RUNTIME_VERSION);
    return 0;
  }
  launch_catch_signals();
  struct image image;
  if (strncmp(first, "--appimage-", 11) == 0 && strcmp(first, "--appimage-extract") != 0) {
    fprintf(stderr,
            "appimage: unknown option %s (the runtime answers --appimage-extract and --appimage-version)\n",
            first);
    return kUsage;
  }
  if (open_image(&image) != 0) return kCannotRun;
  if (strcmp(first, "--appimage-extract") == 0) return extract_here(&image);

  char tmp[PATH_MAX];
  if (temp_base(tmp) != 0) return kCannotRun;
  const char* argv0 = argc > 0 ? argv[0] : image.path;
  char** args = argv + 1;
  int count = argc > 0 ? argc - 1 : 0;
  const char* extract_and_run = getenv("APPIMAGE_EXTRACT_AND_RUN");
  if (!extract_and_run || strcmp(extract_and_run, "1") != 0) {
    int status = 0;
    if (run_mounted(&image, tmp, argv0, args, count, &status) == 0)
      return status < 0 ? kCannotRun : launch_finish(status);
  }
  return run_extracted(&image, tmp, argv0, args, count);
}
