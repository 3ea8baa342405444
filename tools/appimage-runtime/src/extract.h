// Writes the tree of an AppImage's squashfs image into a folder, safely for
// any image: an entry never lands outside the folder (names with a slash, "."
// or ".." are refused, links are made as links and never followed), device
// nodes are not made, and set-id bits are dropped.
#pragma once

#include <signal.h>
#include <stdint.h>

// Extracts the image at `offset` of the open file `image_fd` into the open
// folder `target_fd`; `shown` names the folder in messages. Existing files of
// the same names are replaced. Stops early once `*stop` is set (by a signal).
// Returns 0, or -1 after printing why.
int extract_image(int image_fd, int64_t offset, int target_fd, const char* shown,
                  volatile sig_atomic_t* stop);
