// Writes the tree of an AppImage's squashfs image into a folder, safely for
// any image: an entry never lands outside the folder (names with a slash, "."
// or ".." are refused, links are made as links and never followed), device
// nodes are not made, and set-id bits are dropped. Nor can an image fill the
// disk: sparse blocks and zeros stay holes, hard links stay links, and the
// whole tree is measured against the free space before anything is written.
#pragma once

#include <signal.h>
#include <stdint.h>

// Extracts the image at `offset` of the open file `image_fd` into the open
// folder `target_fd`; `shown` names the folder in messages. Existing files of
// the same names are replaced. Refuses a tree that needs more than `max_bytes`
// (or than the folder's free space). Stops early, between blocks, once `*stop`
// is set (by a signal). Returns 0, or -1 after printing why (nothing is printed
// for a stop).
int extract_image(int image_fd, int64_t offset, int target_fd, const char* shown, uint64_t max_bytes,
                  volatile sig_atomic_t* stop);
