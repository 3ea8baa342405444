// squashfuse's headers, included after the system ones: its config.h sets
// _POSIX_C_SOURCE, which this program (built with _GNU_SOURCE) already has.
// squashfuse trusts the image's offsets and counts; the readers here check
// them first, so that a hostile image gets an error instead of a read past a
// buffer.
#pragma once

#undef _POSIX_C_SOURCE
#include <squashfuse.h>

#include <file.h>

// Opens the squashfs image at `offset` of the open file `fd` (left open).
// Prints the reason and returns -1 when it cannot be read.
int squashfs_open(sqfs* fs, int fd, int64_t offset);
void squashfs_close(sqfs* fs);

// sqfs_inode_get and sqfs_dir_open, after checking that the metadata they
// start in holds their starting point. Return 0 or -1.
int squashfs_inode(sqfs* fs, sqfs_inode* inode, sqfs_inode_id id);
int squashfs_dir_open(sqfs* fs, sqfs_inode* inode, sqfs_dir* dir);

// The data block stored at `at` with its block list `header`, decompressed:
// `size` bytes at `data` (the cache's). Returns 0 or -1.
int squashfs_data_block(sqfs* fs, uint64_t at, uint32_t header, const char** data, size_t* size);

// The tail of a regular file, kept in a fragment block: its `size` bytes at
// `data` (the cache's), each bound checked. Returns 0 or -1.
int squashfs_fragment(sqfs* fs, sqfs_inode* inode, const char** data, size_t* size);
