// The image mounted read-only through FUSE on a fresh folder, served by a
// child process. The mount leaves the file system's namespace when this
// program lets go of it; the server goes on answering for files still open
// (a program the application left running) and ends when the last is closed.
#pragma once

#include <stdint.h>
#include <sys/types.h>

struct image_mount {
  pid_t server;
  int control; // closing it asks the server to unmount
  int status;  // the server closes it once unmounted
  char dir[4096];
};

// Mounts the image at `offset` of `image_fd` on a new folder in `tmp`.
// Returns 0, or -1 (quietly: the caller extracts instead) when FUSE is not
// available or refuses the mount.
int mount_image(int image_fd, int64_t offset, const char* tmp, struct image_mount* mount);

// Unmounts and waits until the mount and its folder are gone.
void unmount_image(struct image_mount* mount);
