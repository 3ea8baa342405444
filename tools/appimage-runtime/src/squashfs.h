// squashfuse's headers, included after the system ones: its config.h sets
// _POSIX_C_SOURCE, which this program (built with _GNU_SOURCE) already has.
#pragma once

#undef _POSIX_C_SOURCE
#include <squashfuse.h>

// Opens the squashfs image at `offset` of the open file `fd` (left open).
// Prints the reason and returns -1 when it cannot be read.
int squashfs_open(sqfs* fs, int fd, int64_t offset);
