#include <stdio.h>
#include <sys/stat.h>

#include "squashfs.h"

enum { kMinBlockSize = 4096, kMaxBlockSize = 1 << 20 };

// The superblock fields the readers size buffers by.
static int sane_superblock(const struct squashfs_super_block* sb) {
  const uint32_t size = sb->block_size;
  return size >= kMinBlockSize && size <= kMaxBlockSize && (size & (size - 1)) == 0 && sb->block_log < 32 &&
         (1u << sb->block_log) == size;
}

void squashfs_close(sqfs* fs) {
  sqfs_destroy(fs);
  // sqfs_destroy leaves this one, and so does sqfs_init when it fails after it.
  sqfs_table_destroy(&fs->xattr_table);
}

int squashfs_open(sqfs* fs, int fd, int64_t offset) {
  sqfs_err err = sqfs_init(fs, fd, (size_t)offset);
  if (err == SQFS_OK && !sane_superblock(&fs->sb)) {
    sqfs_destroy(fs);
    err = SQFS_BADFORMAT;
  }
  if (err != SQFS_OK) sqfs_table_destroy(&fs->xattr_table);
  switch (err) {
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

// Whether the metadata block at `block` reads and holds `length` bytes from
// `offset`. Position 0 is the superblock, and squashfuse's caches take it for
// an empty slot (giving no block at all).
static int metadata_reaches(sqfs* fs, sqfs_off_t block, size_t offset, size_t length) {
  sqfs_block* data = NULL;
  return block != 0 && sqfs_md_cache(fs, &block, &data) == SQFS_OK && data && offset <= data->size &&
         data->size - offset >= length;
}

// A stored data block (compressed or not) is never larger than the block size;
// squashfuse would allocate whatever size the header claims.
static int sane_data_header(const sqfs* fs, uint32_t header) {
  return (header & ~SQUASHFS_COMPRESSED_BIT_BLOCK) <= fs->sb.block_size;
}

int squashfs_data_block(sqfs* fs, uint64_t at, uint32_t header, const char** data, size_t* size) {
  sqfs_block* block = NULL;
  if (at == 0 || !sane_data_header(fs, header) ||
      sqfs_data_cache(fs, &fs->data_cache, (sqfs_off_t)at, header, &block) != SQFS_OK || !block)
    return -1;
  *data = block->data;
  *size = block->size;
  return 0;
}

int squashfs_inode(sqfs* fs, sqfs_inode* inode, sqfs_inode_id id) {
  sqfs_md_cursor at;
  sqfs_md_cursor_inode(&at, id, fs->sb.inode_table_start);
  if (!metadata_reaches(fs, at.block, at.offset, 0)) return -1;
  return sqfs_inode_get(fs, inode, id) == SQFS_OK ? 0 : -1;
}

int squashfs_dir_open(sqfs* fs, sqfs_inode* inode, sqfs_dir* dir) {
  if (!S_ISDIR(inode->base.mode) ||
      !metadata_reaches(fs, (sqfs_off_t)(inode->xtra.dir.start_block + fs->sb.directory_table_start),
                        inode->xtra.dir.offset, 0))
    return -1;
  return sqfs_dir_open(fs, inode, dir, 0) == SQFS_OK ? 0 : -1;
}

int squashfs_fragment(sqfs* fs, sqfs_inode* inode, const char** data, size_t* size) {
  const uint32_t index = inode->xtra.reg.frag_idx;
  if (index == SQUASHFS_INVALID_FRAG || index >= fs->sb.fragments || !fs->frag_table.blocks) return -1;
  // Where the fragment table keeps this entry, checked before squashfuse copies it.
  const size_t at = (size_t)index * sizeof(struct squashfs_fragment_entry);
  if (!metadata_reaches(fs, (sqfs_off_t)fs->frag_table.blocks[at / SQUASHFS_METADATA_SIZE],
                        at % SQUASHFS_METADATA_SIZE, sizeof(struct squashfs_fragment_entry)))
    return -1;
  struct squashfs_fragment_entry entry;
  if (sqfs_frag_entry(fs, &entry, index) != SQFS_OK || entry.start_block == 0 ||
      !sane_data_header(fs, entry.size))
    return -1;
  size_t offset = 0, length = 0;
  sqfs_block* block = NULL;
  if (sqfs_frag_block(fs, inode, &offset, &length, &block) != SQFS_OK || !block || offset > block->size ||
      block->size - offset < length)
    return -1;
  *data = (const char*)block->data + offset;
  *size = length;
  return 0;
}
