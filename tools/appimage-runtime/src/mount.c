#include "mount.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "squashfs.h"
#include <ll.h>

static int detach_stdio(void) {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return -1;
  for (int fd = 0; fd < 3; ++fd)
    dup2(null, fd);
  close(null);
  return 0;
}

// A lazy unmount: the mount leaves the namespace now, and files still open
// in it keep working while this process serves them.
static void lazy_unmount(const char* dir) {
  if (geteuid() == 0 && umount2(dir, MNT_DETACH) == 0) return;
  pid_t helper = fork();
  if (helper == 0) {
    char* const args[] = {"fusermount3", "-u", "-q", "-z", "--", (char*)dir, NULL};
    execv("/usr/bin/fusermount3", args);
    execvp("fusermount3", args);
    _exit(127);
  }
  if (helper > 0)
    while (waitpid(helper, NULL, 0) < 0 && errno == EINTR) {
    }
}

struct watch {
  int control;
  int status;
  const char* dir;
};

// Waits for the runtime to let go (it closed the control pipe, or ended),
// then unmounts, removes the folder and says so by closing the status pipe.
static void* watch_control(void* arg) {
  struct watch* w = arg;
  char byte;
  while (read(w->control, &byte, 1) != 0 && errno == EINTR) {
  }
  lazy_unmount(w->dir);
  rmdir(w->dir);
  close(w->status);
  return NULL;
}

static struct fuse_lowlevel_ops squashfs_ops(void) {
  struct fuse_lowlevel_ops ops;
  memset(&ops, 0, sizeof ops);
  ops.getattr = sqfs_ll_op_getattr;
  ops.opendir = sqfs_ll_op_opendir;
  ops.releasedir = sqfs_ll_op_releasedir;
  ops.readdir = sqfs_ll_op_readdir;
  ops.lookup = sqfs_ll_op_lookup;
  ops.open = sqfs_ll_op_open;
  ops.create = sqfs_ll_op_create;
  ops.release = sqfs_ll_op_release;
  ops.read = sqfs_ll_op_read;
  ops.readlink = sqfs_ll_op_readlink;
  ops.listxattr = sqfs_ll_op_listxattr;
  ops.getxattr = sqfs_ll_op_getxattr;
  ops.forget = sqfs_ll_op_forget;
  ops.statfs = stfs_ll_op_statfs;
  return ops;
}

// The server: mounts, reports 'm' on the status pipe, serves until the kernel
// ends the connection. Never returns.
static void serve(int image_fd, int64_t offset, const char* dir, int control, int status) {
  // Keeps no terminal or pipe of the caller's open, and ends by the control
  // pipe only, not with the application's signals.
  detach_stdio();
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);

  sqfs_ll* ll = calloc(1, sizeof *ll);
  if (!ll || squashfs_open(&ll->fs, image_fd, offset) != 0 || sqfs_ll_init(ll) != SQFS_OK) _exit(1);
  char* argv[] = {"appimage", "-o", "ro,nosuid,nodev,subtype=appimage", NULL};
  struct fuse_args args = FUSE_ARGS_INIT(3, argv);
  struct fuse_lowlevel_ops ops = squashfs_ops();
  sqfs_ll_chan channel;
  if (sqfs_ll_mount(&channel, dir, &args, &ops, sizeof ops, ll) != SQFS_OK) _exit(1);

  struct watch w = {control, status, dir};
  pthread_t watcher;
  if (write(status, "m", 1) != 1 || pthread_create(&watcher, NULL, watch_control, &w) != 0) {
    lazy_unmount(dir);
    rmdir(dir);
    _exit(1);
  }
  fuse_session_loop(channel.session);
  // The unmount may end the loop before the folder is removed.
  pthread_join(watcher, NULL);
  _exit(0);
}

int mount_image(int image_fd, int64_t offset, const char* tmp, struct image_mount* mount) {
  if (access("/dev/fuse", R_OK | W_OK) != 0) return -1;
  if (snprintf(mount->dir, sizeof mount->dir, "%s/.mount_XXXXXX", tmp) >= (int)sizeof mount->dir ||
      !mkdtemp(mount->dir))
    return -1;
  int control[2], status[2];
  if (pipe2(control, O_CLOEXEC) != 0) goto no_pipes;
  if (pipe2(status, O_CLOEXEC) != 0) goto no_status;

  mount->server = fork();
  if (mount->server == 0) {
    close(control[1]);
    close(status[0]);
    serve(image_fd, offset, mount->dir, control[0], status[1]);
  }
  close(control[0]);
  close(status[1]);
  if (mount->server < 0) {
    close(control[1]);
    close(status[0]);
    goto no_pipes;
  }
  mount->control = control[1];
  mount->status = status[0];
  char byte = 0;
  ssize_t n;
  while ((n = read(mount->status, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (n == 1 && byte == 'm') return 0;

  // The server could not mount and has ended.
  close(mount->control);
  close(mount->status);
  while (waitpid(mount->server, NULL, 0) < 0 && errno == EINTR) {
  }
  rmdir(mount->dir);
  return -1;

no_status:
  close(control[0]);
  close(control[1]);
no_pipes:
  rmdir(mount->dir);
  return -1;
}

void unmount_image(struct image_mount* mount) {
  close(mount->control);
  char byte;
  while (read(mount->status, &byte, 1) != 0 && errno == EINTR) {
  }
  close(mount->status);
  // The server stays while files of the mount are open; once they close it
  // ends, and init reaps it.
}
