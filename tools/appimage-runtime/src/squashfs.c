#include <stdio.h>

#include "squashfs.h"

int squashfs_open(sqfs* fs, int fd, int64_t offset) {
  switch (sqfs_init(fs, fd, (size_t)offset)) {
  case SQFS_OK:
    return 0;
  case SQFS_BADFORMAT:
    fputs("appimage: the squashfs image is damaged\n", stderr);
    break;
  case SQFS_BADVERSION:
    fputs("appimage: the squashfs image has an unsupported version\n", stderr);
    break;
  case SQFS_BADCOMP:
    fputs("appimage: the squashfs image uses an unsupported compression\n", stderr);
    break;
  default:
    fputs("appimage: the squashfs image cannot be read\n", stderr);
    break;
  }
  return -1;
}
